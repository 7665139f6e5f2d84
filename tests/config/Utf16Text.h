// The bytes of ASCII text as a file in little-endian UTF-16 holds them, for the tests that
// write such files; the Linux tests and the Windows checks share it.
#pragma once

#include <string>
#include <string_view>

namespace nkmidi::test {

inline std::string Utf16LeOfAscii(std::string_view ascii) {
    std::string bytes;
    for (const char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

} // namespace nkmidi::test
