#include "switches/linux/SerialAccessHint.h"

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace nkmidi {

std::string DeviceGroupName(const std::filesystem::path& device) {
    struct stat status {};
    if (::stat(device.c_str(), &status) != 0) {
        return {};
    }
    std::vector<char> buffer(16384);
    group entry{};
    group* found = nullptr;
    if (::getgrgid_r(status.st_gid, &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr) {
        return {};
    }
    return found->gr_name;
}

bool IsPermissionError(int systemError) {
    return systemError == EACCES || systemError == EPERM;
}

std::string PermissionDeniedHint(const std::filesystem::path& device, int systemError) {
    const std::string group = DeviceGroupName(device);
    std::string hint = device.string() + ": " + std::strerror(systemError) + ". ";
    if (group.empty()) {
        return hint + "Only members of the group that owns the device may open it: add your "
                      "user to that group, then log in again.";
    }
    return hint + "Only members of the group " + group +
           " may open it: add your user to that group (sudo usermod -aG " + group +
           " $USER), then log in again.";
}

} // namespace nkmidi
