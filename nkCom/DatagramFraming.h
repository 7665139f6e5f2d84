// The datagram framing of the Nukalog network: every message is its text with all bytes below
// 0x80, followed by one checksum byte with bit 7 set, sent in datagrams of at most 255 bytes.
#pragma once

#include "Checksum.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nkcom {

inline constexpr std::size_t MaxDatagramPayload = 255;
inline constexpr std::uint8_t MarkerByte = 0x7F;

// The socket side of sending: one datagram to the endpoint's destination.
class DatagramSender {
public:
    virtual ~DatagramSender() = default;
    // Returns the number of bytes sent; zero or less means the datagram was not sent.
    virtual long SendDatagram(const std::uint8_t* bytes, std::size_t size) = 0;
};

// A framed message. The storage only grows, so one instance reused for every message
// allocates only when a longer message than any before comes along.
class FramedMessage {
public:
    const std::uint8_t* data() const { return storage_.data(); }
    std::size_t size() const { return size_; }

private:
    friend void FrameMessage(const char* text, FramedMessage& framed);
    std::vector<std::uint8_t> storage_;
    std::size_t size_ = 0;
};

// Frames a zero-terminated text. Bytes 0xFF and 0x80 are left out: 0xFF by the format's rule,
// 0x80 because its marker would be followed by a zero byte that no receiver can take, so the
// frame would end without its checksum byte.
void FrameMessage(const char* text, FramedMessage& framed);

// Frames the text and sends it in datagrams of at most 255 bytes, the checksum byte always in
// the last one. Stops at the first datagram that fails; true when all were sent.
bool SendText(const char* text, DatagramSender& sender);

} // namespace nkcom
