/*
 * Gives command-line tools strict number parsing, a message box sink that turns reported failures
 * into standard error lines plus a flag, and an unambiguous ASCII form of received bytes.
 */
#include "ToolSupport.h"

#include <cstdio>
#include <cstdlib>

namespace nktools {

bool ParseNumber(const char* text, unsigned min, unsigned max, unsigned& value) {
    // strtoul alone would skip leading spaces and accept a sign, wrapping "-1" to a huge value.
    if (text == nullptr || *text < '0' || *text > '9') {
        return false;
    }
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(text, &end, 10);
    if (*end != '\0' || parsed < min || parsed > max) {
        return false;
    }
    value = static_cast<unsigned>(parsed);
    return true;
}

// Keeps the pointer, not a copy, so the name must outlive this object.
FailureWatch::FailureWatch(const char* toolName) : toolName_(toolName) {
    nkmsg::SetMessageBoxService(this);
}

FailureWatch::~FailureWatch() {
    // Unregisters, so no pointer to the destroyed object stays behind.
    nkmsg::SetMessageBoxService(nullptr);
}

void FailureWatch::ShowMessageBox(const char* text) {
    failureShown_ = true;
    std::fprintf(stderr, "%s: %s\n", toolName_, text);
}

std::string Printable(const char* text) {
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        // Where char is signed, 0xE9 would otherwise be negative and print as FFFFFFE9.
        const auto byte = static_cast<unsigned char>(*p);
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            out += escape;
        }
    }
    return out;
}

} // namespace nktools
