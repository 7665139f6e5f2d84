/*
 * Fetches the system's message for a code, or "error <number>" when there is none, and trims its
 * ending.
 */
#include "base/SystemErrorText.h"

#include <windows.h>

namespace nkmidi {

std::string SystemErrorText(unsigned long error) {
    char* text = nullptr;
    // Windows allocates the buffer and stores its address through the cast pointer, so the text
    // must be copied before LocalFree.
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string result = length != 0 ? std::string(text, length) : "error " + std::to_string(error);
    LocalFree(text);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' ||
                               result.back() == '.' || result.back() == ' ')) {
        result.pop_back();
    }
    return result;
}

} // namespace nkmidi
