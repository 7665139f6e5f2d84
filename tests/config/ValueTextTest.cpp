// The leading-number rule and the formatting of string-table texts.
#include <gtest/gtest.h>

#include <limits>

#include "config/LeadingNumber.h"
#include "res/Strings.h"

namespace nkmidi {
namespace {

// Checks how numbers are read from the start of a text and how string-table texts are looked up
// and filled in. Leading blanks and one sign are accepted, reading stops at the first character
// that is not a digit, and a text without a number gives 0. Values too large for 32 bits stop at
// the limit instead of wrapping round.
TEST(ParseLeadingNumber, FollowsTheRule) {
    const std::pair<const char*, std::int32_t> cases[] = {
        {"9871", 9871},
        {"  42", 42},
        {"\t-7x", -7},
        {"+5", 5},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"- 5", 0},
        {"1 2", 1},
        {"007", 7},
        {"2147483647", 2147483647},
        {"99999999999999999999", std::numeric_limits<std::int32_t>::max()},
        {"-99999999999999999999", std::numeric_limits<std::int32_t>::min()}};
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ParseLeadingNumber(text), expected) << '"' << text << '"';
    }
}

TEST(FormatString, SubstitutesArgumentsAsTheyStand) {
    EXPECT_EQ(FormatString(LoadString(IdsProfileNumber), {"3"}), "Profile 3");
    EXPECT_EQ(FormatString(LoadString(IdsComPortMissingSelectAnother), {"COM3", "COM3"}),
              "COM3 is missing on this computer (unplugged or renumbered?).\n\nSelect another "
              "COM port, or uncheck \"Enable COM port switches\" to keep COM3 for later.");
    // Inserted text is not searched for placeholders again, so a name containing %s stays as it
    // is.
    EXPECT_EQ(FormatString("The profile %s contains", {"%s %d 100%"}),
              "The profile %s %d 100% contains");
    // A placeholder without an argument becomes empty, and a doubled percent sign gives a single
    // one.
    EXPECT_EQ(FormatString("%s and %s, 50%%", {"one"}), "one and , 50%");
}

TEST(LoadString, UnknownNumberGivesEmptyText) {
    EXPECT_EQ(LoadString(101), "");
    // The first 46 characters are exactly the first sentence, so the rest of the text may change
    // freely.
    EXPECT_EQ(LoadString(IdsAnotherInstanceRunning).substr(0, 46),
              "Another instance of nkMidi is already running.");
}

} // namespace
} // namespace nkmidi
