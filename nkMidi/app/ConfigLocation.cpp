#include "app/ConfigLocation.h"

#include "app/PlatformServices.h"

namespace nkmidi {

namespace {

std::string WithSeparator(std::string folder) {
    if (folder.empty() || folder.back() != kPathSeparator) {
        folder += kPathSeparator;
    }
    return folder;
}

bool HoldsSeparator(const std::string& text) {
    return text.find(kPathSeparator) != std::string::npos;
}

void SetBaseFolder(ConfigLocation& location, std::string baseFolder) {
    location.BaseFolder = WithSeparator(std::move(baseFolder));
    location.ConfigFolder = location.BaseFolder + "cfg" + kPathSeparator;
    location.IniPath = location.ConfigFolder + kIniFileName;
}

#ifdef _WIN32
// Where the first folder to create begins: after the drive part (such as "C:\\"), which is
// never created. Nothing when the path has no separator at all.
std::optional<std::size_t> FirstFolderStart(const std::string& path) {
    const auto separator = path.find(kPathSeparator);
    if (separator == std::string::npos) {
        return std::nullopt;
    }
    return separator + 1;
}
#else
// A Linux path has no drive part: only the root of an absolute path is skipped, and the
// first folder of a relative path is created like the others.
std::optional<std::size_t> FirstFolderStart(const std::string& path) {
    return path.starts_with(kPathSeparator) ? 1 : 0;
}
#endif

} // namespace

ConfigLocation DefaultConfigLocation(const std::optional<std::string>& applicationDataFolder,
                                     const std::string& programFolder) {
    ConfigLocation location;
    if (applicationDataFolder) {
        location.DataRoot = WithSeparator(*applicationDataFolder);
        SetBaseFolder(location, location.DataRoot + "Nukalog");
    } else {
        location.DataRoot = programFolder;
        SetBaseFolder(location, programFolder);
    }
    return location;
}

void ApplyAlternateAppdata(ConfigLocation& location, const std::string& value) {
    if (value.empty()) {
        return;
    }
    SetBaseFolder(location, HoldsSeparator(value) ? value : location.DataRoot + value);
}

void ApplyAlternateIni(ConfigLocation& location, const std::string& value) {
    if (value.empty()) {
        return;
    }
    location.IniPath = HoldsSeparator(value) ? value : location.ConfigFolder + value;
}

void CreateFolderPath(const std::string& path, FolderSystem& folders) {
    if (path.size() >= kMaxFolderPathLength) {
        return;
    }
    const auto start = FirstFolderStart(path);
    if (!start) {
        return;
    }
    for (auto separator = path.find(kPathSeparator, *start); separator != std::string::npos;
         separator = path.find(kPathSeparator, separator + 1)) {
        const std::string folder = path.substr(0, separator);
        if (!folder.empty() && !folders.Exists(folder)) {
            folders.CreateFolder(folder);
        }
    }
}

} // namespace nkmidi
