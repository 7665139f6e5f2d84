// The program's own text (names and values as it reads and writes them) and UTF-8, for the ini
// files whose text is Unicode. Windows programs of this kind work in the ANSI code page: a
// character that the code page cannot hold is given as the private-profile functions' A
// versions give it (their conversion, its default character or nearest fit). The Linux program
// works in UTF-8 already.
#pragma once

#include <string>
#include <string_view>

namespace nkmidi {

#ifdef _WIN32
std::string ProgramTextOfUtf8(std::string_view utf8);
std::string Utf8OfProgramText(std::string_view text);
// A text that the system gives in UTF-16 (an interface's name, as the network settings show it).
std::string ProgramTextOfWide(std::wstring_view wide);
#else
inline std::string ProgramTextOfUtf8(std::string_view utf8) {
    return std::string(utf8);
}
inline std::string Utf8OfProgramText(std::string_view text) {
    return std::string(text);
}
#endif

} // namespace nkmidi
