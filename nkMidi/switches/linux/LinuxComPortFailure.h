// The facts of a Linux serial port that would not open, gathered for the reason the user is
// told: the device is missing, busy (and held by which processes), refused (and which group
// may open it), or it has no modem-status lines.
#pragma once

#include "switches/ComPortFailure.h"
#include "switches/SerialPortService.h"
#include "switches/linux/LinuxSerialPorts.h"

#include <filesystem>
#include <string>

namespace nkmidi {

// comName's device (empty when the name has none) failed to open with that status and the
// system's error number.
ComPortFailure ExamineOpenFailure(const std::string& comName, const std::filesystem::path& device,
                                  SerialOpenStatus status, int systemError,
                                  const std::filesystem::path& procRoot = "/proc");

// Why the last open of comName by ports failed, as the user is told (DescribeComPortFailure);
// empty when the last open succeeded.
std::string DescribeLastOpenFailure(const LinuxSerialPorts& ports, const std::string& comName);

} // namespace nkmidi
