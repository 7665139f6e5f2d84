// The escaped field syntax of Nukalog messages: quoted fields with backslash escapes.
#pragma once

#include <cstddef>

namespace nkcom {

// Escapes source into destination so it can stand between double quotes: bytes of 0x80 and
// above, and octal digits that follow such an escape, as a backslash and three octal digits;
// quote and backslash behind a backslash. Writes at most 4 * strlen(source) + 1 bytes.
char* EscapeField(const char* source, char* destination);

// Room that EscapeField needs for a source of the given length, terminating zero included.
constexpr std::size_t EscapedFieldCapacity(std::size_t sourceLength) {
    return 4 * sourceLength + 1;
}

} // namespace nkcom
