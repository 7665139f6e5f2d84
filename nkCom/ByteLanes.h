// Tests on eight text bytes at once, for the loops that every sent and received message runs
// through.
#pragma once

#include <cstdint>
#include <cstring>

namespace nkcom::lanes {

inline constexpr std::uint64_t Ones = 0x0101010101010101ULL;
inline constexpr std::uint64_t HighBits = 0x8080808080808080ULL;
inline constexpr std::uint64_t LowSeven = 0x7F7F7F7F7F7F7F7FULL;

inline std::uint64_t Load(const std::uint8_t* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// True when any of the eight bytes is 0x7F or above.
inline bool AnyAtLeast0x7F(std::uint64_t word) {
    return (((word & LowSeven) + Ones) | word) & HighBits;
}

// True when any of the eight bytes is zero or has bit 7 set.
inline bool AnyZeroOrHigh(std::uint64_t word) {
    return ((word - Ones) | word) & HighBits;
}

// Sum of the eight bytes.
inline unsigned SumOfBytes(std::uint64_t word) {
    const std::uint64_t pairs =
        (word & 0x00FF00FF00FF00FFULL) + ((word >> 8) & 0x00FF00FF00FF00FFULL);
    return static_cast<unsigned>((pairs * 0x0001000100010001ULL) >> 48);
}

} // namespace nkcom::lanes
