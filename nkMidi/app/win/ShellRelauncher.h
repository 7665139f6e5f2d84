// The relaunch after Restart on Windows: the program file started again through the shell
// with the command-line text that followed the program's name at this start, passed on
// verbatim (not joined again from the split arguments).
#pragma once

#include "app/PlatformServices.h"

#include <string>

namespace nkmidi {

class ShellRelauncher final : public Relauncher {
public:
    // The tail of this process's command line, as received at start.
    ShellRelauncher();
    void Relaunch(const std::string& programPath,
                  const std::vector<std::string>& arguments) override;

private:
    std::string tail_;
};

} // namespace nkmidi
