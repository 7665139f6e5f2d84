/*
 * Checks that a command becomes its text and four decimal numbers joined by slashes, with AUXMIDI
 * standing in for an empty text.
 */
#include "command/CommandComposer.h"

#include <gtest/gtest.h>

namespace nkmidi {
namespace {

struct CommandCase {
    const char* textCmd;
    int device, status, data1, data2;
    const char* expected;
};

TEST(CommandComposer, CommandTextJoinsFiveFields) {
    // Status bytes written in hex come out in decimal: 0xB1 becomes 177. Values up to 255 pass
    // unchanged.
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

} // namespace
} // namespace nkmidi
