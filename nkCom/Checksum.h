// The checksum byte that ends every framed message of the Nukalog network: the sum of the body
// bytes (marker bytes included) modulo 256, with bit 7 set. It is the only byte of a framed
// message with bit 7 set, so it also marks the end.
#pragma once

#include "ByteLanes.h"

#include <cstddef>
#include <cstdint>

namespace nkcom {

inline constexpr std::uint8_t ChecksumBit = 0x80;

// The checksum byte of a body whose bytes add up to sum. Framing and the checksum test add the
// bytes up while they pass over them for their own purpose, so each reads a body once.
inline std::uint8_t ChecksumOfSum(unsigned sum) {
    return static_cast<std::uint8_t>((sum & 0xFF) | ChecksumBit);
}

// The checksum byte of a body of size bytes, each below 0x80.
inline std::uint8_t Checksum(const std::uint8_t* body, std::size_t size) {
    unsigned sum = 0;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        sum += lanes::SumOfBytes(lanes::Load(body + i));
    }
    for (; i < size; ++i) {
        sum += body[i];
    }
    return ChecksumOfSum(sum);
}

} // namespace nkcom
