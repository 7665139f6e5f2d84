// Why a serial port would not open, told so that an operator can act, as nkMidi tells it: the
// port is missing, another program holds it (and which, where the system can tell), the user
// may not open it (and which group to join, when joining one helps), or the device has no
// modem-status lines. Each reason has an exit code of its own.
#pragma once

#include "switches/SerialPortService.h"

#include <filesystem>
#include <string>

namespace nkdevices {

enum DevicesExit : int {
    ExitOk = 0,
    ExitFailure = 1,
    ExitUsage = 2,
    ExitPortMissing = 3,
    ExitPortBusy = 4,
    ExitPermissionDenied = 5,
    ExitPortLost = 6,
    ExitNoModemLines = 7,
};

struct OpenFailureReport {
    DevicesExit Exit = ExitFailure;
    std::string Text; // one or more lines, without a final newline
};

// The report of a failed open of comName at device (empty when the name has no device).
OpenFailureReport DescribeOpenFailure(const std::string& comName,
                                      const std::filesystem::path& device,
                                      const nkmidi::SerialOpenResult& result,
                                      const std::filesystem::path& procRoot = "/proc");

} // namespace nkdevices
