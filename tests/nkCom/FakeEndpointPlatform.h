// A platform for CEtherNetwork that records what the endpoint asks of it. Its notifications
// behave like those of the Windows socket class: one read notification per arrival, and
// another only after a receive call finds data still waiting; it reads one datagram at a time.
// A notification can be lost. With readsLikeLinux, the socket behaves as on Linux instead: it
// is reported while data waits and read in batches.
#pragma once

#include "EndpointPlatform.h"

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace nkcom::testing {

class FakeEndpointPlatform final : public EndpointPlatform {
public:
    std::vector<std::string> calls;
    std::string failingCall; // the call that fails with failingError
    int failingError = 98;
    struct Datagram {
        std::vector<std::uint8_t> bytes;
        SenderAddress sender;
    };
    std::deque<Datagram> queued;
    SocketNotificationHandler* handler = nullptr;
    bool notificationPending = false;
    ThreadTimerProc timerProc = nullptr;
    unsigned timerMilliseconds = 0;
    std::vector<std::string> delivered;
    std::function<void(const std::string&)> onDelivery;
    bool readsLikeLinux = false;

    // A datagram arrives from sender; its notification is posted unless lost.
    void Arrive(const std::string& bytes, bool notificationLost = false,
                SenderAddress sender = {0x0100007F, 0x3930}) {
        queued.push_back({{bytes.begin(), bytes.end()}, sender});
        notificationPending = notificationPending || !notificationLost;
    }
    // The thread's message loop dispatches the notification that waits, if any.
    void DispatchNotification() {
        if ((notificationPending || (readsLikeLinux && !queued.empty())) && handler != nullptr) {
            notificationPending = false;
            handler->OnReceive();
        }
    }

    int CreateDatagramSocket(SocketHandle& socket) override {
        socket = 5;
        return Record("create");
    }
    int RequestNotifications(SocketHandle, SocketNotificationHandler& h) override {
        handler = &h;
        return Record("notifications");
    }
    int SetSocketOption(SocketHandle, SocketOption option, int value) override {
        static const char* const names[] = {"SO_BROADCAST", "SO_REUSEADDR", "SO_RCVBUF",
                                            "SO_SNDBUF"};
        return Record(std::string(names[static_cast<int>(option)]) + "=" + std::to_string(value));
    }
    int BindToAllAddresses(SocketHandle, unsigned port) override {
        return Record("bind " + std::to_string(port));
    }
    void CloseSocket(SocketHandle) override {
        Record("close");
        handler = nullptr;
    }
    long Receive(SocketHandle, std::uint8_t* area, std::size_t capacity, bool peek,
                 SenderAddress* sender) override {
        Record(peek ? "peek " + std::to_string(capacity) : "receive");
        if (queued.empty()) {
            return -1;
        }
        const auto datagram = queued.front();
        if (!peek) {
            queued.pop_front();
        }
        if (sender != nullptr) {
            *sender = datagram.sender;
        }
        // Like the re-enabling receive functions of Windows sockets.
        notificationPending = notificationPending || !queued.empty();
        if (datagram.bytes.size() > capacity && !peek) {
            return -1;
        }
        const std::size_t size = std::min(datagram.bytes.size(), capacity);
        std::memcpy(area, datagram.bytes.data(), size);
        return static_cast<long>(size);
    }
    std::size_t ReceiveBatch(SocketHandle socket, DatagramBatch& batch) override {
        if (!readsLikeLinux) {
            return EndpointPlatform::ReceiveBatch(socket, batch);
        }
        Record("receive batch");
        std::size_t count = 0;
        for (; count < DatagramBatch::Capacity && !queued.empty(); ++count) {
            const auto datagram = queued.front();
            queued.pop_front();
            const std::size_t size = std::min(datagram.bytes.size(), MaxReadBytes);
            std::memcpy(batch.areas[count], datagram.bytes.data(), size);
            batch.sizes[count] =
                datagram.bytes.size() > MaxReadBytes ? -1 : static_cast<long>(size);
            batch.senders[count] = datagram.sender;
        }
        return count;
    }
    Destination MakeDestination(const char* address, unsigned port) override {
        return Destination{address, port};
    }
    long SendTo(SocketHandle, const std::uint8_t*, std::size_t size,
                const Destination& destination) override {
        Record("send " + destination.Address + ":" + std::to_string(destination.Port));
        return static_cast<long>(size);
    }
    TimerId SetThreadTimer(unsigned milliseconds, ThreadTimerProc proc) override {
        timerProc = proc;
        timerMilliseconds = milliseconds;
        Record("timer " + std::to_string(milliseconds));
        return 77;
    }
    void KillThreadTimer(TimerId timer) override {
        Record("kill timer " + std::to_string(timer));
        timerProc = nullptr;
    }
    void ShowMessageBox(const char* text) override { Record(std::string("box ") + text); }
    void DeliverToWindow(NkWindowHandle, unsigned message, const char* text) override {
        delivered.push_back(std::to_string(message) + ":" + text);
        if (onDelivery) {
            onDelivery(text);
        }
    }

private:
    int Record(const std::string& call) {
        calls.push_back(call);
        return call == failingCall ? failingError : 0;
    }
};

} // namespace nkcom::testing
