// The receive path fed with a sequence of datagrams. Input: each datagram is a length byte and
// that many bytes (the length byte 255 stands for a datagram of 1023 bytes filled with the
// next byte, and 254 for one of 1030, to reach the read limit). Checks what every receiver
// relies on: delivered texts are at most 254 bytes below 0x80, and the buffer stays bounded.
#include <cstddef>
#include <cstdint>

#include "MessageReceiver.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class FuzzDatagram : public nkcom::DatagramSource {
public:
    std::string next;
    long ReceiveDatagram(std::uint8_t* area, std::size_t capacity) override {
        if (next.size() > capacity) {
            return -1;
        }
        std::memcpy(area, next.data(), next.size());
        return static_cast<long>(next.size());
    }
};

class CheckedDelivery : public nkcom::MessageDelivery {
public:
    bool DeliverMessage(const char* text) override {
        const std::size_t length = std::strlen(text);
        if (length > nkcom::MessageLimit - 1) {
            std::abort();
        }
        for (std::size_t i = 0; i < length; ++i) {
            if (static_cast<unsigned char>(text[i]) >= 0x80) {
                std::abort();
            }
        }
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nkcom::ReceiveBuffer buffer;
    FuzzDatagram socket;
    CheckedDelivery delivery;
    std::size_t at = 0;
    while (at < size) {
        const std::uint8_t length = data[at++];
        if (length >= 254) {
            const char fill = at < size ? static_cast<char>(data[at++]) : 'a';
            socket.next.assign(length == 255 ? 1023 : 1030, fill);
        } else {
            const std::size_t taken = std::min<std::size_t>(length, size - at);
            socket.next.assign(reinterpret_cast<const char*>(data + at), taken);
            at += taken;
        }
        nkcom::ReceiveMessages(buffer, socket, delivery);
        if (buffer.size() > nkcom::MaxBytesWithoutChecksum) {
            std::abort();
        }
    }
    return 0;
}
