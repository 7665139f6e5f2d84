// nkcom-listen and nkcom-send, run as an operator runs them.
#include "ChildProcess.h"
#include "LoopbackFixture.h"

namespace nkcom::testing {
namespace {

// Starts nkcom-listen with the arguments and waits until its endpoint is open.
void StartListener(ChildProcess& listener) {
    // A datagram sent before the endpoint is open would be lost, so the listener's own report on
    // its error output is awaited.
    ASSERT_TRUE(listener.started());
    // The expected position 14 is the length of the prefix "nkcom-listen: ".
    ASSERT_EQ(listener.ReadErrorLine().find("listening on port"), 14u);
}

TEST(OperatorTools, SendArgumentsAndInputLinesAreListenedToWithFields) {
    const std::string port = std::to_string(FreeUdpPort());
    // The count of 3 covers the two arguments and the one input line sent below; the listener then
    // ends by itself, which lets ReadAllOutput come to an end.
    ChildProcess listener({NKCOM_LISTEN_TOOL, "--port", port, "--fields", "--count", "3"});
    StartListener(listener);

    ChildProcess sender({NKCOM_SEND_TOOL, "--port", port, "--address", LoopbackBroadcast,
                         "REMOTE: \"MIDI\" \"\" \"AUXMIDI/1/144/60/100\" 1", "caf\xE9\\"});
    // Waiting for the first sender before starting the second fixes the order of the messages in
    // the output.
    EXPECT_EQ(sender.Wait(), 0);
    ChildProcess lines({NKCOM_SEND_TOOL, "--address", LoopbackBroadcast, "--port", port});
    // The line ending must not travel: the output expected below has "from input" without a
    // carriage return.
    lines.Write("from input\r\n");
    lines.CloseInput();
    EXPECT_EQ(lines.Wait(), 0);

    // Unprintable bytes are shown as \x and two hex digits, and a backslash is doubled so that the
    // two cannot be confused. The marker byte therefore appears as \x7F. An empty field still gets
    // its line, as [2] shows.
    EXPECT_EQ(listener.ReadAllOutput(), "REMOTE: \"MIDI\" \"\" \"AUXMIDI/1/144/60/100\" 1\n"
                                        "  [0] REMOTE:\n"
                                        "  [1] MIDI\n"
                                        "  [2] \n"
                                        "  [3] AUXMIDI/1/144/60/100\n"
                                        "  [4] 1\n"
                                        // 0xE9 travels as the marker byte and 0x69
                                        "caf\\x7Fi\\\\\n"
                                        "  [0] caf\\x7Fi\\\\\n"
                                        "from input\n"
                                        "  [0] from\n"
                                        "  [1] input\n");
    EXPECT_EQ(listener.Wait(), 0);
}

TEST(OperatorTools, ListenerEndsAfterSilenceAndReportsMissingMessages) {
    ChildProcess listener({NKCOM_LISTEN_TOOL, "--port", std::to_string(FreeUdpPort()), "--count",
                           "1", "--timeout", "1"});
    StartListener(listener);
    // One message was asked for and none came within the second allowed, which the listener
    // reports with exit code 3.
    EXPECT_EQ(listener.Wait(), 3);
}

TEST(OperatorTools, WrongArgumentsAndATakenPortGiveTheirExitCodes) {
    // Exit code 2 stands for wrong arguments: a port above the highest one, 65535, an option
    // without its value, an unknown option, or a text without an address. Asking for help counts
    // as success.
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
    } cases[] = {
        {{NKCOM_LISTEN_TOOL, "--help"}, 0},          {{NKCOM_SEND_TOOL, "--help"}, 0},
        {{NKCOM_LISTEN_TOOL, "--port", "65536"}, 2}, {{NKCOM_LISTEN_TOOL, "--count"}, 2},
        {{NKCOM_LISTEN_TOOL, "--bogus"}, 2},         {{NKCOM_SEND_TOOL, "text without address"}, 2},
        {{NKCOM_SEND_TOOL, "--address"}, 2},
    };
    for (const auto& c : cases) {
        ChildProcess tool(c.arguments);
        // Each case has at least two arguments, so index 1 exists and names the case in a failure.
        EXPECT_EQ(tool.Wait(), c.exitCode) << c.arguments[1];
    }

    const unsigned port = FreeUdpPort();
    // This socket does not share its port, so the listener cannot bind to it even if it asks for
    // sharing itself. The socket must stay open until the listener has ended.
    RawSocket exclusive(port, /*shared=*/false);
    ASSERT_TRUE(exclusive.bound());
    ChildProcess listener({NKCOM_LISTEN_TOOL, "--port", std::to_string(port)});
    // The error text spans two lines, the second being the system's error number, and the exit
    // code is 1.
    EXPECT_EQ(listener.ReadErrorLine(), "nkcom-listen: Error opening UDP socket");
    EXPECT_EQ(listener.ReadErrorLine(), "#" + std::to_string(EADDRINUSE));
    EXPECT_EQ(listener.Wait(), 1);
}

} // namespace
} // namespace nkcom::testing
