// Folders on Linux: the configuration lives under $XDG_CONFIG_HOME, or ~/.config.
#pragma once

#include "app/PlatformServices.h"

namespace nkmidi {

class LinuxFolderSystem : public FolderSystem {
public:
    std::optional<std::string> ApplicationDataFolder() override;
    std::string ProgramPath() override;
    bool Exists(const std::string& path) override;
    void CreateFolder(const std::string& path) override;
    // $XDG_STATE_HOME/nkMidi, or ~/.local/state/nkMidi.
    std::optional<std::string> LogFolder() override;
};

} // namespace nkmidi
