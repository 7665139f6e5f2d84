// The receiving half of the datagram framing: the bytes of one sender collect in a buffer,
// which is cut after each checksum byte into messages that are checked and delivered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nkcom {

inline constexpr std::size_t ReadAreaSize = 1024;
inline constexpr std::size_t MaxReadBytes = ReadAreaSize - 1;
inline constexpr std::size_t MessageAreaSize = 256;
inline constexpr std::size_t MessageLimit = MessageAreaSize - 1;
inline constexpr std::size_t MaxBytesWithoutChecksum = 65536;

// The socket side of receiving.
class DatagramSource {
public:
    virtual ~DatagramSource() = default;
    // Reads one datagram of at most capacity bytes into area. Returns its size, or a negative
    // value when the read failed; a datagram longer than capacity is such a failure and
    // contributes nothing.
    virtual long ReceiveDatagram(std::uint8_t* area, std::size_t capacity) = 0;
};

class ReceiveBuffer {
public:
    // Appends the bytes of a datagram that come before its first zero byte.
    void AppendDatagram(const std::uint8_t* bytes, std::size_t count);

    // Reads one datagram from source first when it is given, then takes the first complete
    // message out of the buffer: copies at most limit of its bytes into area, terminates the
    // copy with a zero and returns the number copied. Returns 0 when no checksum byte is
    // buffered; a buffer that has then grown past 65,536 bytes is emptied.
    std::size_t ExtractMessage(std::uint8_t* area, std::size_t limit, DatagramSource* source);

    std::size_t size() const { return bytes_.size() - head_; }

    // Empties the buffer; its storage is kept for the bytes to come.
    void Clear();

    // Empties the buffer of a sender whose earlier bytes were lost, and drops what arrives up to
    // and including the next checksum byte: that is the tail of a message whose start is gone,
    // which could pass the checksum test by chance. The bytes after it start a new message.
    void DropUntilMessageStart();
    bool AwaitsMessageStart() const { return awaitingStart_; }

private:
    // Reads one datagram into a read area of its own and appends it. Apart from ExtractMessage,
    // so that the read area is set up only when a datagram is read, not for every message
    // taken out of the buffer.
    void ReadDatagram(DatagramSource& source);

    std::vector<std::uint8_t> bytes_;
    std::size_t head_ = 0;    // start of the bytes not yet taken out
    std::size_t scanned_ = 0; // bytes before this index hold no checksum byte
    bool awaitingStart_ = false;
};

// True when the copy, size bytes followed by a zero, ends with the checksum byte of the bytes
// before it.
bool IsChecksumValid(const std::uint8_t* copy, std::size_t size);

} // namespace nkcom
