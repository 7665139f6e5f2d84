// Menus, buttons, static texts and tips on both platforms take "&" as the mark of the next
// letter's accelerator, and "&&" as one "&". The program's texts that they show (profile names
// above all) carry no accelerators: they are written with every "&" doubled, so that they show
// as typed, and read back undoubled.
#pragma once

#include <string>
#include <string_view>

namespace nkmidi {

inline std::string WithLiteralAmpersands(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        shown += c;
        if (c == '&') {
            shown += '&';
        }
    }
    return shown;
}

// The text that WithLiteralAmpersands made, as it was.
inline std::string WithoutLiteralAmpersands(std::string_view shown) {
    std::string text;
    text.reserve(shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        text += shown[i];
        if (shown[i] == '&' && i + 1 < shown.size() && shown[i + 1] == '&') {
            ++i;
        }
    }
    return text;
}

} // namespace nkmidi
