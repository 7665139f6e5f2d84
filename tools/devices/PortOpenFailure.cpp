#include "PortOpenFailure.h"

#include "switches/linux/SerialAccessHint.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace nkdevices {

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

std::filesystem::path Canonical(const std::filesystem::path& path) {
    std::error_code error;
    auto canonical = std::filesystem::canonical(path, error);
    return error ? path : canonical;
}

std::string Holders(const std::vector<HoldingProcess>& holders) {
    std::string text;
    for (const HoldingProcess& holder : holders) {
        text += "\n  held by process " + std::to_string(holder.Pid) + " (" + holder.Command + ")";
    }
    return text;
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
        std::error_code unreadable;
        for (std::filesystem::directory_iterator fd(process->path() / "fd", unreadable);
             !unreadable && fd != end; fd.increment(unreadable)) {
            std::error_code gone;
            const auto link = std::filesystem::read_symlink(fd->path(), gone);
            if (!gone && link == target) {
                holders.push_back(
                    {std::stoi(process->path().filename().string()), CommandOf(process->path())});
                break;
            }
        }
    }
    return holders;
}

OpenFailureReport DescribeOpenFailure(const std::string& comName,
                                      const std::filesystem::path& device,
                                      const nkmidi::SerialOpenResult& result,
                                      const std::filesystem::path& procRoot) {
    const int error = result.SystemError;
    const std::string where = device.empty() ? comName : comName + " (" + device.string() + ")";
    if (device.empty() || error == ENOENT || error == ENODEV || error == ENXIO) {
        return {ExitPortMissing, "Unable to open " + where + ": the port is missing."};
    }
    if (nkmidi::IsPermissionError(error)) {
        return {ExitPermissionDenied,
                "Unable to open " + comName + ". " + nkmidi::PermissionDeniedHint(device, error)};
    }
    if (error == EBUSY) {
        return {ExitPortBusy, "Unable to open " + where + ": " + std::strerror(error) +
                                  " (another program holds it)." +
                                  Holders(ProcessesHolding(device, procRoot))};
    }
    const std::string reason = error != 0 ? std::strerror(error) : "unknown error";
    const char* step = result.Status == nkmidi::SerialOpenStatus::SetupFailed
                           ? ": its line settings could not be made: "
                           : ": ";
    return {ExitFailure, "Unable to open " + where + step + reason + "."};
}

} // namespace nkdevices
