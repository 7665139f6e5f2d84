// The name that the box titles and the event log take after a file, from paths of both
// platforms.
#include "base/NameAfterFile.h"

#include <gtest/gtest.h>

namespace nkmidi {
namespace {

TEST(NameAfterFileTest, IsTheFilesNameWithoutFolderAndExtension) {
    struct Case {
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        {"/usr/bin/nkMidi", "nkMidi"},
        {"C:\\Program Files\\nkMidi\\nkMidi.exe", "nkMidi"},
        {"C:/Nukalog/cfg/station2.ini", "station2"},
        {"cfg\\one.two.ini", "one.two"},
        {"/home/op/.hidden", ".hidden"},
        {"plain", "plain"},
        // Nothing left: the program's own name.
        {"", "nkMidi"},
        {"/home/op/", "nkMidi"},
        {"C:\\cfg\\", "nkMidi"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NameAfterFile(c.path), c.name) << c.path;
    }
}

} // namespace
} // namespace nkmidi
