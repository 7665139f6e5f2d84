// What a user can do about a serial device that the system will not open for them: on Linux
// the device belongs to a group (dialout on Debian), and only its members may open it.
#pragma once

#include <filesystem>
#include <string>

namespace nkmidi {

// The group that owns the device, or empty when the system cannot tell.
std::string DeviceGroupName(const std::filesystem::path& device);

// The system's own text for the error of the device, followed by what to do about it, for
// example "/dev/ttyUSB0: Permission denied. Only members of the group dialout may open it:
// add your user to that group (sudo usermod -aG dialout $USER), then log in again."
std::string PermissionDeniedHint(const std::filesystem::path& device, int systemError);

// True for the error numbers of a refused permission.
bool IsPermissionError(int systemError);

} // namespace nkmidi
