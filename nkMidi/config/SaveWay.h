// How a save reaches an existing file. Replacing it (a complete new file that takes the old
// one's place in one step) means a reader never sees half a file, but the new file is the
// saving user's: it has one name only, the saving user's owner and group, and none of the
// extra attributes of the old one. So the file is replaced only where the result cannot differ
// from writing it in place; everywhere else it is written in place, as the private-profile
// functions do.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace nkmidi {

enum class SaveWay { Replace, WriteInPlace };

// Who saves: the effective user and every group of the process.
struct Saver {
    std::uint32_t User = 0;
    std::vector<std::uint32_t> Groups;
};

// The file to be saved as the system describes it. Owner and Group are nothing where files
// have no owner of that kind (Windows).
struct SaveTarget {
    bool Exists = false;
    bool FolderWritable = true; // the saver may add and rename entries in the file's folder
    std::optional<std::uint32_t> Owner;
    std::optional<std::uint32_t> Group;
    std::uint64_t Links = 1;
    bool ExtraAttributes = false; // access lists, labels or attributes beyond the mode
};

inline constexpr std::uint32_t kSuperUser = 0;

inline SaveWay ChooseSaveWay(const SaveTarget& target, const Saver& saver) {
    if (!target.Exists) {
        return SaveWay::Replace;
    }
    // The saver can give a new file its mode only as its owner, and its group only as a
    // member of that group (the super-user as anyone); the setgid bit follows the group.
    const bool keepsOwner = !target.Owner || *target.Owner == saver.User;
    const bool keepsGroup =
        !target.Group || saver.User == kSuperUser ||
        std::find(saver.Groups.begin(), saver.Groups.end(), *target.Group) != saver.Groups.end();
    const bool sameResult = target.FolderWritable && keepsOwner && keepsGroup &&
                            target.Links == 1 && !target.ExtraAttributes;
    return sameResult ? SaveWay::Replace : SaveWay::WriteInPlace;
}

} // namespace nkmidi
