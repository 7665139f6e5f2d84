#include "ReceiveBuffer.h"

#include "ByteLanes.h"
#include "DatagramFraming.h"

#include <algorithm>
#include <cstring>

namespace nkcom {

namespace {

// Index of the first byte with bit 7 set in [from, end), or end. Eight bytes at a time, since
// a run of stray bytes can hold up to 64 KiB that each new datagram would scan again otherwise.
std::size_t FindChecksumByte(const std::uint8_t* bytes, std::size_t from, std::size_t end) {
    std::size_t i = from;
    for (; i + 8 <= end; i += 8) {
        if (lanes::Load(bytes + i) & lanes::HighBits) {
            break;
        }
    }
    // Finds the exact byte in the group that stopped the loop above, or checks a tail of fewer
    // than eight.
    for (; i < end; ++i) {
        if (bytes[i] & ChecksumBit) {
            return i;
        }
    }
    return end;
}

} // namespace

void ReceiveBuffer::Clear() {
    bytes_.clear();
    head_ = scanned_ = 0;
    awaitingStart_ = false;
}

void ReceiveBuffer::DropUntilMessageStart() {
    Clear();
    awaitingStart_ = true;
}

void ReceiveBuffer::AppendDatagram(const std::uint8_t* bytes, std::size_t count) {
    const void* zero = std::memchr(bytes, 0, count);
    if (zero != nullptr) {
        count = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - bytes);
    }
    if (awaitingStart_) {
        const std::size_t tailEnd = FindChecksumByte(bytes, 0, count);
        if (tailEnd == count) {
            return;
        }
        awaitingStart_ = false;
        bytes += tailEnd + 1;
        count -= tailEnd + 1;
    }
    if (head_ == bytes_.size()) {
        Clear();
    } else if (head_ > bytes_.size() / 2) {
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(head_));
        scanned_ -= head_;
        head_ = 0;
    }
    bytes_.insert(bytes_.end(), bytes, bytes + count);
}

[[gnu::noinline]] void ReceiveBuffer::ReadDatagram(DatagramSource& source) {
    std::uint8_t readArea[ReadAreaSize];
    const long received = source.ReceiveDatagram(readArea, MaxReadBytes);
    if (received > 0) {
        AppendDatagram(readArea, std::min(static_cast<std::size_t>(received), MaxReadBytes));
    }
}

std::size_t ReceiveBuffer::ExtractMessage(std::uint8_t* area, std::size_t limit,
                                          DatagramSource* source) {
    if (source != nullptr) {
        ReadDatagram(*source);
    }
    const std::size_t end = bytes_.size();
    const std::size_t found = FindChecksumByte(bytes_.data(), std::max(scanned_, head_), end);
    if (found == end) {
        scanned_ = end;
        if (size() > MaxBytesWithoutChecksum) {
            Clear();
        }
        return 0;
    }
    // The checksum byte is included: head_ 10 and found 14 give 5 bytes. A message over the limit
    // is cut, loses its checksum byte and so fails the check, yet head_ skips all of it.
    const std::size_t copied = std::min(found + 1 - head_, limit);
    std::memcpy(area, bytes_.data() + head_, copied);
    // area needs room for limit + 1 bytes.
    area[copied] = 0;
    head_ = scanned_ = found + 1;
    return copied;
}

bool IsChecksumValid(const std::uint8_t* copy, std::size_t size) {
    // The body runs up to the first byte that is zero or has bit 7 set; it is added up on the way.
    unsigned sum = 0;
    std::size_t end = 0;
    for (; end + 8 <= size; end += 8) {
        const std::uint64_t word = lanes::Load(copy + end);
        if (lanes::AnyZeroOrHigh(word)) {
            break;
        }
        sum += lanes::SumOfBytes(word);
    }
    for (; copy[end] != 0 && (copy[end] & ChecksumBit) == 0; ++end) {
        sum += copy[end];
    }
    return copy[end] == ChecksumOfSum(sum) && copy[end + 1] == 0;
}

} // namespace nkcom
