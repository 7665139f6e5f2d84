// Who may open a serial device on Linux: the device belongs to a user and a group (dialout on
// Debian), and its mode says what each may do. A user who is refused is told to join the group
// only when that group may read and write the device, and never to join root's group.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace nkmidi {

struct DeviceOwnership {
    gid_t Group = 0;
    std::string GroupName; // empty when the system has no name for the group
    mode_t Mode = 0;       // the permission bits
};

// The owner group and mode of the device (of the device a link leads to); none when the system
// cannot tell.
std::optional<DeviceOwnership> DeviceOwnershipOf(const std::filesystem::path& device);

// The group whose members may read and write the device, to be joined for access: empty when
// the group may not read and write it, when it is root's group, or when it has no name.
std::string GroupToJoin(const DeviceOwnership& ownership);

// The group that owns the device, or empty when the system cannot tell.
std::string DeviceGroupName(const std::filesystem::path& device);

// True for the error numbers of a refused permission.
bool IsPermissionError(int systemError);

} // namespace nkmidi
