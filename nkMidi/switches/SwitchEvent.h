// One change of a modem line with a switch on it. The polling thread reports it to the main
// window in message 1044 (wParam the line, lParam 1 when pressed); it is encoded and decoded
// here only.
#pragma once

#include "switches/ComLines.h"

#include <cstdint>
#include <optional>

namespace nkmidi {

struct SwitchEvent {
    int Line = 0; // ComLineCts to ComLineRi
    bool Pressed = false;
    bool operator==(const SwitchEvent&) const = default;
};

inline std::uintptr_t SwitchEventWParam(SwitchEvent event) {
    return static_cast<std::uintptr_t>(event.Line);
}

inline std::intptr_t SwitchEventLParam(SwitchEvent event) {
    return event.Pressed ? 1 : 0;
}

// The event of a message 1044; nothing for a line that does not exist.
inline std::optional<SwitchEvent> DecodeSwitchEvent(std::uintptr_t wParam, std::intptr_t lParam) {
    if (wParam >= static_cast<std::uintptr_t>(kComLineCount)) {
        return std::nullopt;
    }
    return SwitchEvent{static_cast<int>(wParam), lParam != 0};
}

} // namespace nkmidi
