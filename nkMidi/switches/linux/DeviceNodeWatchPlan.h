// Which folders the device-node watcher looks at and which names in them matter: tty device
// nodes in the device folder, every link in the folder of serial links by id, and the file of
// each [ComPaths] pin in its own folder. A folder that does not exist yet is stood in for by its
// nearest existing ancestor, watched for the next step of the path, so that the folder is
// watched as soon as it appears (as /dev/serial/by-id does when the first USB adapter is
// plugged in).
#pragma once

#include "switches/ComPathPins.h"

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace nkmidi {

struct DeviceNodeFolders {
    std::filesystem::path DeviceFolder = "/dev";
    std::filesystem::path SerialByIdFolder = "/dev/serial/by-id";
};

// What the names of one folder mean to the watcher.
struct FolderInterest {
    bool TtyNames = false;           // device nodes whose names begin with "tty"
    bool AllNames = false;           // every entry is a serial device link
    std::set<std::string> Names;     // pinned files
    std::set<std::string> PathSteps; // the next step towards a wanted folder that is missing

    void Merge(const FolderInterest& other);
};

enum class NodeChange {
    None,       // nothing the program uses
    Device,     // a serial device node or link came or went
    FolderPath, // a folder on the way to a wanted one came or went: the watches change
};

// The kind of change that an entry of that name, created or removed, makes.
NodeChange ClassifyNodeChange(const FolderInterest& interest, std::string_view name);

// The folders to watch and what matters in each. isFolder tells whether a path is a folder
// now; pins with an empty or relative path are left out.
std::map<std::filesystem::path, FolderInterest>
PlanDeviceNodeWatches(const DeviceNodeFolders& folders, const std::vector<ComPathPin>& pins,
                      const std::function<bool(const std::filesystem::path&)>& isFolder);

} // namespace nkmidi
