/*
 * Polls an open port's modem status and reports the line states as text, first as found and then
 * at each difference. Each raw status is cut down to the four line bits, compared with the state
 * last written and, if different, formatted together with the names of the changed lines. Clock,
 * sleeper and output come from the caller, so the loop itself depends on no real time or console.
 */
#include "ModemLineWatch.h"

#include "switches/ComLines.h"
#include "switches/ComSwitchMonitor.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace nkdevices {

namespace {

constexpr std::array<const char*, nkmidi::kComLineCount> kLineNames = {"CTS", "DCD", "DSR", "RI"};

// The names of the lines whose state differs, "CTS DSR".
std::string ChangedLines(std::uint32_t before, std::uint32_t now) {
    std::string names;
    for (int line = 0; line < nkmidi::kComLineCount; ++line) {
        // XOR leaves a bit set just where the two states differ, whichever way the line went.
        if ((before ^ now) & nkmidi::kComLineMask[line]) {
            names += names.empty() ? "" : " ";
            names += kLineNames[line];
        }
    }
    return names;
}

// Drops the other status bits, which would otherwise count as a change with no line to name.
std::uint32_t LinesOnly(std::uint32_t status) {
    std::uint32_t lines = 0;
    for (const std::uint32_t mask : nkmidi::kComLineMask) {
        lines |= status & mask;
    }
    return lines;
}

} // namespace

std::string DescribeModemLines(std::uint32_t status) {
    std::string text;
    for (int line = 0; line < nkmidi::kComLineCount; ++line) {
        char field[16];
        std::snprintf(field, sizeof field, "%-4s%-5s", kLineNames[line],
                      (status & nkmidi::kComLineMask[line]) ? "on" : "off");
        text += field;
    }
    // The last field is padded too: "RI  off  " ends as "RI  off".
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

WatchEnd WatchModemLines(nkmidi::SerialPort& port, const std::atomic<bool>& stop,
                         nkmidi::ComSleeper& sleeper, const WatchClock& clock,
                         const std::function<void(const std::string&)>& write) {
    // Empty until the first line is written, so a port with all lines off still gets its "start"
    // line.
    std::optional<std::uint32_t> shown;
    while (!stop.load()) {
        const nkmidi::ModemStatusRead read = port.ReadModemStatus();
        const auto& status = read.Status;
        if (!status) {
            return read.NoModemLines ? WatchEnd::NoModemLines : WatchEnd::PortLost;
        }
        const std::uint32_t lines = LinesOnly(*status);
        if (!shown || lines != *shown) {
            const std::string cause = shown ? "changed: " + ChangedLines(*shown, lines) : "start";
            write(clock.Now() + "  " + DescribeModemLines(lines) + "  (" + cause + ")");
            shown = lines;
        }
        // A pulse that begins and ends between two reads goes unseen, and a stop set meanwhile is
        // noticed once the sleeper returns.
        sleeper.Sleep(nkmidi::kComPollInterval);
    }
    return WatchEnd::Stopped;
}

std::string LocalTimeStamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Taken from the same instant as the seconds, so the two parts cannot straddle a second's
    // change.
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min,
                  local.tm_sec, static_cast<int>(milliseconds));
    return text;
}

} // namespace nkdevices
