/*
 * Works out which folders to watch and sorts the names that change in them. The planner passes
 * each wanted folder to Want, which merges interests that meet in one folder. ClassifyNodeChange
 * later reads the merged interest to judge a single entry. Nothing here touches the disk except
 * through the isFolder function passed in.
 */
#include "switches/linux/DeviceNodeWatchPlan.h"

namespace nkmidi {
namespace {

using Plan = std::map<std::filesystem::path, FolderInterest>;
using IsFolder = std::function<bool(const std::filesystem::path&)>;

// Adds the interest to the folder, or, while the folder is missing, the step towards it to its
// nearest existing ancestor.
void Want(Plan& plan, const std::filesystem::path& folder, const FolderInterest& interest,
          const IsFolder& isFolder) {
    if (folder.empty()) {
        return;
    }
    if (isFolder(folder)) {
        plan[folder].Merge(interest);
        return;
    }
    // Climbs until the parent exists. With /dev/serial/by-id wanted and only /dev present, step
    // ends as /dev/serial and parent as /dev, so /dev gets the path step "serial". At the root a
    // path is its own parent, which ends the climb with nothing added.
    std::filesystem::path step = folder;
    std::filesystem::path parent = step.parent_path();
    while (parent != step && !parent.empty() && !isFolder(parent)) {
        step = parent;
        parent = step.parent_path();
    }
    if (parent != step && !parent.empty()) {
        plan[parent].PathSteps.insert(step.filename().string());
    }
}

} // namespace

void FolderInterest::Merge(const FolderInterest& other) {
    TtyNames = TtyNames || other.TtyNames;
    AllNames = AllNames || other.AllNames;
    Names.insert(other.Names.begin(), other.Names.end());
    PathSteps.insert(other.PathSteps.begin(), other.PathSteps.end());
}

NodeChange ClassifyNodeChange(const FolderInterest& interest, std::string_view name) {
    // Tested first, so a name that is both a path step and a device name counts as a folder
    // change.
    if (interest.PathSteps.contains(std::string(name))) {
        return NodeChange::FolderPath;
    }
    if (interest.AllNames || (interest.TtyNames && name.starts_with("tty")) ||
        interest.Names.contains(std::string(name))) {
        return NodeChange::Device;
    }
    return NodeChange::None;
}

std::map<std::filesystem::path, FolderInterest>
PlanDeviceNodeWatches(const DeviceNodeFolders& folders, const std::vector<ComPathPin>& pins,
                      const IsFolder& isFolder) {
    Plan plan;
    FolderInterest ttyNodes;
    ttyNodes.TtyNames = true;
    Want(plan, folders.DeviceFolder.lexically_normal(), ttyNodes, isFolder);
    FolderInterest serialLinks;
    serialLinks.AllNames = true;
    Want(plan, folders.SerialByIdFolder.lexically_normal(), serialLinks, isFolder);
    for (const ComPathPin& pin : pins) {
        // Normalising works on the text alone, so /dev/./ttyS0 joins the entry of /dev. A path
        // that ends in a slash has no file name and is skipped below.
        const std::filesystem::path path = std::filesystem::path(pin.Path).lexically_normal();
        if (!path.is_absolute() || !path.has_filename()) {
            continue;
        }
        FolderInterest interest;
        interest.Names.insert(path.filename().string());
        Want(plan, path.parent_path(), interest, isFolder);
    }
    return plan;
}

} // namespace nkmidi
