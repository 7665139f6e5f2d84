// Where the configuration lives: the data root, the base and cfg folders and the ini path.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace nkmidi {

class FolderSystem;

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
// Longer paths do not fit the platform's path buffers.
inline constexpr std::size_t kMaxFolderPathLength = 260;
#else
inline constexpr char kPathSeparator = '/';
inline constexpr std::size_t kMaxFolderPathLength = 4096;
#endif

inline constexpr const char* kIniFileName = "nkMidi.ini";

struct ConfigLocation {
    std::string DataRoot;     // ends in a separator; where bare -a names are taken
    std::string BaseFolder;   // ends in a separator
    std::string ConfigFolder; // BaseFolder + "cfg" + separator
    std::string IniPath;
};

// The default location: under the application data folder in "Nukalog", or, when the
// platform gives no such folder, under the program's own folder.
ConfigLocation DefaultConfigLocation(const std::optional<std::string>& applicationDataFolder,
                                     const std::string& programFolder);

// -a: a value holding a separator is the base folder as given, any other value is taken in
// the data root. The cfg folder and the ini path follow it.
void ApplyAlternateAppdata(ConfigLocation& location, const std::string& value);

// -i: a value holding a separator is the ini path as given, any other value is a file name
// in the cfg folder.
void ApplyAlternateIni(ConfigLocation& location, const std::string& value);

// Creates every missing folder along path; only parts followed by a separator are created,
// and the root of an absolute path never is. Paths of kMaxFolderPathLength bytes or more are
// left alone; errors are ignored.
void CreateFolderPath(const std::string& path, FolderSystem& folders);

} // namespace nkmidi
