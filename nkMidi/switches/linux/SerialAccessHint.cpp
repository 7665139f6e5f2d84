/*
 * Reads a device's group and mode with stat and derives from them which group, if any, a refused
 * user could join.
 */
#include "switches/linux/SerialAccessHint.h"

#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <vector>

namespace nkmidi {

namespace {

constexpr gid_t kRootGroup = 0;

std::string GroupNameOf(gid_t id) {
    std::vector<char> buffer(16384);
    group entry{};
    group* found = nullptr;
    // The entry's strings lie in buffer, so the name is copied out on return. A failed lookup and
    // an unknown group both give an empty name.
    if (::getgrgid_r(id, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
        return {};
    }
    return found->gr_name;
}

} // namespace

std::optional<DeviceOwnership> DeviceOwnershipOf(const std::filesystem::path& device) {
    struct stat status {};
    if (::stat(device.c_str(), &status) != 0) {
        return std::nullopt;
    }
    // The mask drops the file type: a character device's 020660 becomes 0660.
    return DeviceOwnership{status.st_gid, GroupNameOf(status.st_gid), status.st_mode & 07777};
}

std::string GroupToJoin(const DeviceOwnership& ownership) {
    // Both bits are required: 0660 passes, 0640 does not.
    const bool groupReadsAndWrites = (ownership.Mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    if (!groupReadsAndWrites || ownership.Group == kRootGroup) {
        return {};
    }
    return ownership.GroupName;
}

std::string DeviceGroupName(const std::filesystem::path& device) {
    const auto ownership = DeviceOwnershipOf(device);
    return ownership ? ownership->GroupName : std::string();
}

bool IsPermissionError(int systemError) {
    return systemError == EACCES || systemError == EPERM;
}

} // namespace nkmidi
