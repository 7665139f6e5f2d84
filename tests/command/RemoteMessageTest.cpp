/*
 * Checks the path from a MIDI event to a REMOTE message in three steps: the command text joined
 * from five fields, the quoted message around it, and the escaping of free text inside the quotes.
 * The escaping is judged by a round trip through NKCOM_parse rather than by its exact spelling.
 */
#include "command/RemoteMessage.h"
#include "command/NkComLinkLibrary.h"

#include <nkCom.h>

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace nkmidi {
namespace {

struct CommandCase {
    // Empty selects the default first field, AUXMIDI. The numbers are written in decimal, so
    // status 0xB1 becomes 177.
    const char* textCmd;
    int device, status, data1, data2;
    const char* expected;
};

TEST(RemoteMessage, CommandTextJoinsFiveFields) {
    const CommandCase cases[] = {
        {"", 1, 0x90, 60, 100, "AUXMIDI/1/144/60/100"},
        {"AUXMIDI", 0, 0xB1, 7, 0, "AUXMIDI/0/177/7/0"},
        {"", 2, 0xC0, 5, 0, "AUXMIDI/2/192/5/0"},
        {"PED1", 3, 0xB0, 64, 127, "PED1/3/176/64/127"},
        {"", 10, 144, 2, 0, "AUXMIDI/10/144/2/0"},
        {"X", 255, 255, 255, 255, "X/255/255/255/255"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ComposeCommandText(c.textCmd, c.device, c.status, c.data1, c.data2), c.expected)
            << c.expected;
    }
}

TEST(RemoteMessage, RemoteMessageNamesSenderAddresseeAndCommand) {
    // An empty sender is replaced by MIDI, while an empty addressee stays an empty pair of quotes.
    EXPECT_EQ(ComposeRemoteMessage("", "RUN1", "PED1/3/176/64/127"),
              "REMOTE: \"MIDI\" \"RUN1\" \"PED1/3/176/64/127\" 1");
    EXPECT_EQ(ComposeRemoteMessage("DESK", "", "AUXMIDI/0/144/60/0"),
              "REMOTE: \"DESK\" \"\" \"AUXMIDI/0/144/60/0\" 1");
}

// Whatever the sender and addressee hold, the receiver's field parser gives them back.
TEST(RemoteMessage, EscapedFieldsParseBackToTheSameTexts) {
    // The last text is two literals because the hex escape would otherwise take the 7 as a further
    // digit.
    const std::array<std::string, 5> awkward = {"Studio A", "say \"go\"", "C:\\path\\",
                                                "caf\xe9 \xff",
                                                "\x80"
                                                "7"};
    for (const auto& sender : awkward) {
        for (const auto& addressee : awkward) {
            std::string message = ComposeRemoteMessage(sender, addressee, "AUXMIDI/0/144/60/1");
            std::array<char*, 32> fields{};
            // Stops here on a wrong count, since slots the parser did not fill are still null and
            // must not be read as strings.
            ASSERT_EQ(NKCOM_parse(fields.data(), message.data()), 5) << message;
            EXPECT_STREQ(fields[0], "REMOTE:");
            EXPECT_EQ(std::string(fields[1]), sender);
            EXPECT_EQ(std::string(fields[2]), addressee);
            EXPECT_STREQ(fields[3], "AUXMIDI/0/144/60/1");
            EXPECT_STREQ(fields[4], "1");
        }
    }
}

TEST(RemoteMessage, EscapeFieldStopsAtTheFirstZeroByte) {
    // The explicit length keeps the zero byte inside the string; built from the literal alone, it
    // would already end at "ab".
    EXPECT_EQ(EscapeField(std::string("ab\0cd", 5)), "ab");
    EXPECT_EQ(EscapeField(""), "");
}

} // namespace
} // namespace nkmidi
