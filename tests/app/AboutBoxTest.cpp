/*
 * Pins the exact text of the version lines and the size and top offset of the icon.
 */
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
