// Folders and files of the program on Windows: the machine-wide application data folder
// (C:\ProgramData), the program file's path, and the folder tests and creation of start-up.
#pragma once

#include "app/PlatformServices.h"

namespace nkmidi {

class Win32FolderSystem final : public FolderSystem {
public:
    std::optional<std::string> ApplicationDataFolder() override;
    std::string ProgramPath() override;
    bool Exists(const std::string& path) override;
    void CreateFolder(const std::string& path) override;
    // %LOCALAPPDATA%\nkMidi: the user's own, on this computer.
    std::optional<std::string> LogFolder() override;
};

} // namespace nkmidi
