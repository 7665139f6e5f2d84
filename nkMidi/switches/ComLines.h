// The four modem-status input lines that serve as switches, and the values shared by the COM
// switch operations.
#pragma once

#include <array>
#include <cstdint>

namespace nkmidi {

// Line index: the same numbering in the settings, the monitor, the messages, the command
// text and the settings dialog's controls.
enum ComLine : int { ComLineCts = 0, ComLineDcd = 1, ComLineDsr = 2, ComLineRi = 3 };
inline constexpr int kComLineCount = 4;

// The modem status word: the bits of the four input lines, with the values of the Windows
// MS_..._ON masks, which every platform layer translates its own status into.
inline constexpr std::uint32_t kModemCtsOn = 0x10;
inline constexpr std::uint32_t kModemDsrOn = 0x20;
inline constexpr std::uint32_t kModemRingOn = 0x40;
inline constexpr std::uint32_t kModemRlsdOn = 0x80;

// The status bit that each line index reads.
inline constexpr std::array<std::uint32_t, kComLineCount> kComLineMask = {
    kModemCtsOn, kModemRlsdOn, kModemDsrOn, kModemRingOn};

// The state of each line, in line-index order: true while it is on (a switch pressed).
using ComLineStates = std::array<bool, kComLineCount>;

// Why the switches of an enabled port are not read.
enum class ComPortProblem { None, Missing, Lost, Refused, NoModemLines };

enum class ComStartResult : int {
    Started = 0,
    DisabledForSession = 1,
    DisabledPermanently = 2,
    NotOpened = 3,
};

// The user answered a port that would not open by disabling the switches, for the session or
// for good.
constexpr bool DisablesSwitches(ComStartResult result) {
    return result == ComStartResult::DisabledForSession ||
           result == ComStartResult::DisabledPermanently;
}

} // namespace nkmidi
