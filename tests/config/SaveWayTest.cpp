// When a save may replace the file and when it must write it in place: only where the new
// file would be the same as the old one in everything but its text.
#include "config/SaveWay.h"

#include <gtest/gtest.h>

namespace nkmidi {
namespace {

// Checks ChooseSaveWay with a table of targets and savers. A file that does not exist yet is
// replaced. An existing one is replaced only if the folder is writable, it has exactly one link
// and no extra attributes, and a new file could have the same owner and group; otherwise it is
// written in place.
TEST(SaveWay, ReplacesOnlyWhereTheResultCannotDiffer) {
    const Saver user{1000, {1000, 29}}; // a member of the group 29 (audio, say)
    // Root is listed in group 0 alone, so its own file in group 50 is replaced because of the
    // superuser's rights, not through membership.
    const Saver root{kSuperUser, {0}};
    constexpr auto replace = SaveWay::Replace;
    constexpr auto inPlace = SaveWay::WriteInPlace;
    // Where a system reports no owner and group, that comparison drops out, but the links and the
    // folder still decide.
    constexpr std::nullopt_t none = std::nullopt;
    struct Case {
        const char* name;
        SaveTarget target;
        Saver saver;
        SaveWay way;
    };
    // Members that a case does not name keep their defaults, so each in-place case of the user's
    // own file differs from the replaceable one in a single point.
    const Case cases[] = {
        {"a new file", SaveTarget{}, user, replace},
        {"the user's own file", {.Exists = true, .Owner = 1000, .Group = 1000}, user, replace},
        {"own file in a group of the user's",
         {.Exists = true, .Owner = 1000, .Group = 29},
         user,
         replace},
        {"folder not writable",
         {.Exists = true, .FolderWritable = false, .Owner = 1000, .Group = 1000},
         user,
         inPlace},
        {"another owner, shared by a group of the user's",
         {.Exists = true, .Owner = 0, .Group = 29},
         user,
         inPlace},
        {"own file in a group the user is not in",
         {.Exists = true, .Owner = 1000, .Group = 50},
         user,
         inPlace},
        {"a second link",
         {.Exists = true, .Owner = 1000, .Group = 1000, .Links = 2},
         user,
         inPlace},
        {"no link left (removed meanwhile)",
         {.Exists = true, .Owner = 1000, .Group = 1000, .Links = 0},
         user,
         inPlace},
        {"an access list",
         {.Exists = true, .Owner = 1000, .Group = 1000, .ExtraAttributes = true},
         user,
         inPlace},
        {"root saving a user's file",
         {.Exists = true, .Owner = 1000, .Group = 1000},
         root,
         inPlace},
        {"root's own file in any group", {.Exists = true, .Owner = 0, .Group = 50}, root, replace},
        {"no owners (Windows)", {.Exists = true, .Owner = none, .Group = none}, user, replace},
        {"no owners, a second link",
         {.Exists = true, .Owner = none, .Group = none, .Links = 3},
         user,
         inPlace},
        {"no owners, folder not writable",
         {.Exists = true, .FolderWritable = false, .Owner = none, .Group = none},
         user,
         inPlace},
    };
    for (const Case& c : cases) {
        // The name is printed on failure, since the loop gives one line number for all cases.
        EXPECT_EQ(ChooseSaveWay(c.target, c.saver), c.way) << c.name;
    }
}

} // namespace
} // namespace nkmidi
