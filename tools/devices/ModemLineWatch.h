// The wiring tester: reads an open port's modem lines as the program's polling thread does and
// writes a line with a time stamp each time one of CTS, DCD, DSR or RI changes.
#pragma once

#include "switches/ComSleeper.h"
#include "switches/SerialPortService.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace nkdevices {

// "CTS on   DCD off  DSR off  RI off", in line-index order.
std::string DescribeModemLines(std::uint32_t status);

enum class WatchEnd { Stopped, PortLost, NoModemLines };

struct WatchClock {
    // The time stamp written before each line.
    std::function<std::string()> Now;
};

// Writes the lines as they are when the watch starts, then every change, until stop is set
// (Stopped), the port no longer answers (PortLost) or it refuses the read because it has no
// modem-status lines (NoModemLines). Reads every sleep's interval.
WatchEnd WatchModemLines(nkmidi::SerialPort& port, const std::atomic<bool>& stop,
                         nkmidi::ComSleeper& sleeper, const WatchClock& clock,
                         const std::function<void(const std::string&)>& write);

// The local time as HH:MM:SS.mmm.
std::string LocalTimeStamp();

} // namespace nkdevices
