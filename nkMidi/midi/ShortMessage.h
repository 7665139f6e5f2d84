// Short MIDI messages as the input callback receives them: the status byte in the lowest byte
// of a 32-bit word, data byte 1 in the next and data byte 2 in the third.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace nkmidi {

constexpr std::uint32_t PackShortMessage(std::uint32_t status, std::uint32_t data1 = 0,
                                         std::uint32_t data2 = 0) {
    return (status & 0xFF) | ((data1 & 0xFF) << 8) | ((data2 & 0xFF) << 16);
}

// One complete MIDI message in bytes as a short message: its status byte and up to two data
// bytes, missing ones 0. System exclusive data (0xF0, 0xF7) and bytes without a status byte give
// nothing.
constexpr std::optional<std::uint32_t> ShortMessageFromBytes(const unsigned char* bytes,
                                                             std::size_t size) {
    if (size == 0 || bytes[0] < 0x80 || bytes[0] == 0xF0 || bytes[0] == 0xF7) {
        return std::nullopt;
    }
    return PackShortMessage(bytes[0], size > 1 ? bytes[1] : 0, size > 2 ? bytes[2] : 0);
}

} // namespace nkmidi
