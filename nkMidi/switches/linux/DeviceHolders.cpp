/*
 * Finds the processes that have a device open by comparing the descriptor links under each process
 * folder with the device's resolved path. Processes come and go during the scan, so file system
 * errors are taken as error codes and not as exceptions.
 */
#include "switches/linux/DeviceHolders.h"

#include <fstream>
#include <system_error>

namespace nkmidi {

namespace {

std::string CommandOf(const std::filesystem::path& process) {
    std::ifstream file(process / "comm");
    std::string command;
    std::getline(file, command);
    return command;
}

bool IsProcessFolder(const std::filesystem::path& folder) {
    const std::string name = folder.filename().string();
    return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
}

// Descriptor links name the real node, so a by-id link must first be resolved, for example to
// /dev/ttyUSB0. A path that cannot be resolved is compared as given.
std::filesystem::path Canonical(const std::filesystem::path& path) {
    std::error_code error;
    auto canonical = std::filesystem::canonical(path, error);
    return error ? path : canonical;
}

} // namespace

std::vector<HoldingProcess> ProcessesHolding(const std::filesystem::path& device,
                                             const std::filesystem::path& procRoot) {
    const std::filesystem::path target = Canonical(device);
    std::vector<HoldingProcess> holders;
    std::error_code error;
    for (std::filesystem::directory_iterator process(procRoot, error), end;
         !error && process != end; process.increment(error)) {
        if (!IsProcessFolder(process->path())) {
            continue;
        }
        // Kept apart from the outer error, so that one process with an unreadable fd folder does
        // not end the whole scan.
        std::error_code unreadable;
        for (std::filesystem::directory_iterator fd(process->path() / "fd", unreadable);
             !unreadable && fd != end; fd.increment(unreadable)) {
            std::error_code gone;
            const auto link = std::filesystem::read_symlink(fd->path(), gone);
            if (!gone && link == target) {
                holders.push_back(
                    {std::stoi(process->path().filename().string()), CommandOf(process->path())});
                // One match is enough: a process with several descriptors on the device is listed
                // once.
                break;
            }
        }
    }
    return holders;
}

} // namespace nkmidi
