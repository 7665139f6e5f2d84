// The programs that hold a device open, found as the system shows them: through the descriptor
// links of each process in /proc. Only processes whose descriptors the caller may read are
// found.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace nkmidi {

struct HoldingProcess {
    int Pid = 0;
    std::string Command; // the process's name, as the system gives it
};

std::vector<HoldingProcess> ProcessesHolding(const std::filesystem::path& device,
                                             const std::filesystem::path& procRoot = "/proc");

} // namespace nkmidi
