// Fakes of the socket side of the wire format: a queue of datagrams to read and a recorder of
// delivered texts.
#pragma once

#include "DatagramFraming.h"
#include "MessageReceiver.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace nkcom::testing {

// The framed bytes of a text, as one string.
inline std::string Framed(const std::string& text) {
    FramedMessage framed;
    FrameMessage(text.c_str(), framed);
    return std::string(reinterpret_cast<const char*>(framed.data()), framed.size());
}

// Hands out queued datagrams like a socket: a datagram longer than the read capacity is a
// failed read, and an empty queue is a failed read too.
class QueuedDatagrams : public DatagramSource {
public:
    void Push(std::string datagram) { queue_.push_back(std::move(datagram)); }
    long ReceiveDatagram(std::uint8_t* area, std::size_t capacity) override {
        if (queue_.empty()) {
            return -1;
        }
        const std::string next = std::move(queue_.front());
        queue_.pop_front();
        if (next.size() > capacity) {
            return -1;
        }
        std::memcpy(area, next.data(), next.size());
        return static_cast<long>(next.size());
    }

private:
    std::deque<std::string> queue_;
};

class RecordedDelivery : public MessageDelivery {
public:
    bool DeliverMessage(const char* text) override {
        texts.emplace_back(text);
        return texts.size() != stopAfter;
    }
    std::vector<std::string> texts;
    std::size_t stopAfter = 0; // 0: never ask the receiver to stop
};

// One receiver: the buffer, its socket and the program it delivers to.
struct Receiver {
    ReceiveBuffer buffer;
    QueuedDatagrams socket;
    RecordedDelivery delivered;

    // Each datagram arrives with its own read notification.
    void Receive(const std::vector<std::string>& datagrams) {
        for (const auto& d : datagrams) {
            socket.Push(d);
            ReceiveMessages(buffer, socket, delivered);
        }
    }
};

} // namespace nkcom::testing
