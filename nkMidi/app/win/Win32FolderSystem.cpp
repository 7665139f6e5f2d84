/*
 * Answers questions about folders and files with direct Windows calls, keeping no state between
 * them. A folder the shell cannot name comes back as an empty optional.
 */
#include "app/win/Win32FolderSystem.h"

#include <windows.h>

#include <shlobj.h>

namespace nkmidi {

std::optional<std::string> Win32FolderSystem::ApplicationDataFolder() {
    char folder[MAX_PATH] = {};
    if (FAILED(
            SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) {
        return std::nullopt;
    }
    return std::string(folder);
}

std::optional<std::string> Win32FolderSystem::LogFolder() {
    char folder[MAX_PATH] = {};
    if (FAILED(
            SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) {
        return std::nullopt;
    }
    return std::string(folder) + "\\nkMidi";
}

std::string Win32FolderSystem::ProgramPath() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    // A path that does not fit makes the call return the full buffer size, so that length gives an
    // empty string, not a cut path.
    return std::string(path, length < sizeof path ? length : 0);
}

bool Win32FolderSystem::Exists(const std::string& path) {
    WIN32_FIND_DATAA found;
    // The search matches folders as well as files.
    const HANDLE search = FindFirstFileA(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return false;
    }
    FindClose(search);
    return true;
}

void Win32FolderSystem::CreateFolder(const std::string& path) {
    // Makes the last level only; the parent must exist.
    CreateDirectoryA(path.c_str(), nullptr);
}

} // namespace nkmidi
