/*
 * Converts text between UTF-8 and the ANSI code page by way of UTF-16, because Windows converts a
 * code page only to or from wide text.
 */
#include "config/ProgramText.h"

#include <windows.h>

namespace nkmidi {

namespace {

std::wstring WideOf(std::string_view text, UINT codePage) {
    // The conversion call fails on a length of zero, so empty text is answered here.
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    std::wstring wide(
        static_cast<std::size_t>(MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0)),
        L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string NarrowOf(std::wstring_view wide, UINT codePage) {
    if (wide.empty()) {
        return {};
    }
    // With an explicit length no terminator is counted: a wide é measures 2 bytes in UTF-8.
    const int size = static_cast<int>(wide.size());
    std::string text(static_cast<std::size_t>(WideCharToMultiByte(codePage, 0, wide.data(), size,
                                                                  nullptr, 0, nullptr, nullptr)),
                     '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), size, text.data(), static_cast<int>(text.size()),
                        nullptr, nullptr);
    return text;
}

} // namespace

// A character that the ANSI code page lacks becomes a substitute, so converting back may not
// restore it.
std::string ProgramTextOfUtf8(std::string_view utf8) {
    return NarrowOf(WideOf(utf8, CP_UTF8), CP_ACP);
}

std::string Utf8OfProgramText(std::string_view text) {
    return NarrowOf(WideOf(text, CP_ACP), CP_UTF8);
}

std::string ProgramTextOfWide(std::wstring_view wide) {
    return NarrowOf(wide, CP_ACP);
}

} // namespace nkmidi
