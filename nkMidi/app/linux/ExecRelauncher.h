// Relaunch on Linux: the process becomes the program again, with the same arguments.
#pragma once

#include "app/PlatformServices.h"

namespace nkmidi {

class ExecRelauncher : public Relauncher {
public:
    void Relaunch(const std::string& programPath,
                  const std::vector<std::string>& arguments) override;
};

// The argument vector for the relaunch: the program path, then the arguments as received.
std::vector<std::string> RelaunchArgumentVector(const std::string& programPath,
                                                const std::vector<std::string>& arguments);

} // namespace nkmidi
