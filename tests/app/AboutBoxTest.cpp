#include "app/AboutBox.h"

#include <gtest/gtest.h>

namespace nkmidi {
namespace {

TEST(AboutBox, VersionLines) {
    EXPECT_EQ(ProgramVersionLine(), "nkMidi version 1.3.0");
    EXPECT_EQ(LibraryVersionLine("2.0.8.0"), "nkCom version 2.0.8.0");
    EXPECT_EQ(LibraryVersionLine("unknown"), "nkCom version unknown");
    EXPECT_EQ(CombinedVersionLine("unknown"), "nkMidi 1.3.0 - nkCom unknown");
}

// The state line of the window that stands in for the tray: as high as its lines need (what
// needs attention, one line each, or a long line that wraps), two lines at least.
TEST(AboutBox, TheStateLineIsAsHighAsItsLines) {
    struct Case {
        const char* text;
        int height;
    };
    const Case cases[] = {
        {"", 0},
        {"nkMidi - port 9871", 16},
        {"nkMidi - port 9871\nCOM3 lost", 18},
        {"nkMidi - port 9871\nCOM3 lost\nPedalboard (Dev 0) waiting\naudio mute failed", 34},
        {"nkMidi - a profile name so long that it takes two lines of the window", 18},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StateLineHeight(c.text), c.height) << c.text;
    }
}

TEST(AboutBox, IconScalesWithTheScreenAndIsCentred) {
    struct Case {
        int dpi, clientHeight, size, top;
    };
    // The size is 48 scaled by dpi / 96, the top half of the height left over: 120 gives 60 and
    // (88 - 60) / 2 = 14. At 97, 48.5 is expected as 49.
    const Case cases[] = {{96, 88, 48, 20}, {120, 88, 60, 14}, {144, 88, 72, 8}, {97, 89, 49, 20}};
    for (const auto& c : cases) {
        const IconPlacement placement = AboutIconPlacement(c.dpi, c.clientHeight);
        EXPECT_EQ(placement.size, c.size) << c.dpi;
        EXPECT_EQ(placement.top, c.top) << c.dpi;
    }
}

} // namespace
} // namespace nkmidi
