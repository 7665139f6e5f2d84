// `nkMidi --status` and the second start against the program as its users run it: headless, on
// a JACK server of the test's own (dummy driver), with a controller that is plugged in while it
// runs. The program's lock folder is a memory file system of this test's own, so the second
// start meets this test's instance and never another test's.
#include "JackServerSuite.h"
#include "PrivateUserFolders.h"
#include "ProcessRunner.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/stat.h>

namespace nkmidi {
namespace {

using test::WaitUntil;

class StatusQueryTest : public test::JackControllerSuite {
protected:
    static void SetUpTestSuite() {
        privateFoldersProblem = test::MakePrivateUserFolders();
        JackControllerSuite::SetUpTestSuite();
    }

    StatusQueryTest() : JackControllerSuite("status") {}

    void SetUp() override {
        if (!privateFoldersProblem.empty()) {
            GTEST_SKIP() << "the lock cannot be kept apart from a real nkMidi's: "
                         << privateFoldersProblem;
        }
        JackControllerSuite::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ::mkdir(home_.File("cfg").c_str(), 0700);
        test::WriteFile(Ini(), "[Network]\nBroadcastAddress=127.255.255.255\nPort=" +
                                   std::to_string(port_) + "\n[Midi]\nTextCmd=PED1\nDevices=0 \n");
        environment_ = {{"HOME", home_.Path()},
                        {"XDG_CONFIG_HOME", home_.File("config")},
                        {"XDG_STATE_HOME", home_.File("state")},
                        {"QT_QPA_PLATFORM", "offscreen"},
                        {"DISPLAY", ""},
                        {"WAYLAND_DISPLAY", ""},
                        {"NKMIDI_MIDI_API", "jack"}};
        bridge_ =
            test::StartProcess(NKMIDI_PROGRAM, {"-a", home_.Path()}, environment_, bridgeScratch_);
        ASSERT_TRUE(WaitUntil([this] { return Status().exitCode != kExitNoInstance; }))
            << BridgeErrors();
    }

    void TearDown() override {
        if (bridge_ > 0) {
            ::kill(bridge_, SIGTERM);
            test::FinishProcess(bridge_, bridgeScratch_);
        }
    }

    std::string Ini() const { return home_.File("cfg/nkMidi.ini"); }
    std::string BridgeErrors() const { return test::ReadFile(bridgeScratch_.File("stderr.txt")); }

    test::ProcessResult Status(const std::vector<std::string>& where = {}) {
        std::vector<std::string> arguments = {"--status", "-a", home_.Path()};
        arguments.insert(arguments.end(), where.begin(), where.end());
        return test::RunProcess(NKMIDI_PROGRAM, arguments, environment_, scratch_);
    }

    static constexpr int kExitNoInstance = 6;
    static inline std::string privateFoldersProblem;
    unsigned port_ = 19000 + static_cast<unsigned>(::getpid() % 1000);
    test::TempFolder home_;
    test::TempFolder scratch_;
    test::TempFolder bridgeScratch_;
    std::map<std::string, std::string> environment_;
    pid_t bridge_ = -1;
};

TEST_F(StatusQueryTest, AWaitingControllerNeedsAttentionUntilItIsPluggedIn) {
    const test::ProcessResult waiting = Status();
    EXPECT_EQ(waiting.exitCode, 1) << waiting.out << waiting.err;
    EXPECT_NE(waiting.out.find("nkMidi 1.3.0 on " + Ini() + "\n"), std::string::npos)
        << waiting.out;
    EXPECT_NE(waiting.out.find("Dev 0: "), std::string::npos) << waiting.out;
    EXPECT_NE(waiting.out.find(", waiting\n"), std::string::npos) << waiting.out;
    EXPECT_NE(waiting.out.find("Network: 127.255.255.255:" + std::to_string(port_) + ", sending\n"),
              std::string::npos)
        << waiting.out;
    EXPECT_NE(waiting.out.find("Needs attention: "), std::string::npos) << waiting.out;
    EXPECT_NE(waiting.out.find("(Dev 0) waiting"), std::string::npos) << waiting.out;

    ASSERT_TRUE(controller.AddPort("pedals"));
    test::ProcessResult plugged;
    EXPECT_TRUE(WaitUntil([&] { return (plugged = Status()).exitCode == 0; }))
        << plugged.out << BridgeErrors();
    EXPECT_NE(plugged.out.find("Dev 0: status-pedals:out, open\n"), std::string::npos)
        << plugged.out;
    EXPECT_NE(plugged.out.find("All well.\n"), std::string::npos) << plugged.out;
}

TEST_F(StatusQueryTest, NoInstanceRunsOnAnotherSettingsFile) {
    const test::ProcessResult none = Status({"-i", "other.ini"});
    EXPECT_EQ(none.exitCode, kExitNoInstance);
    EXPECT_EQ(none.out, "No nkMidi runs on " + home_.File("cfg/other.ini") + ".\n");
}

TEST_F(StatusQueryTest, ASecondStartBringsUpTheFirstAndEndsWithFour) {
    const test::ProcessResult second =
        test::RunProcess(NKMIDI_PROGRAM, {"-a", home_.Path()}, environment_, scratch_);
    EXPECT_EQ(second.exitCode, 4);
    EXPECT_EQ(second.err.find("Another instance of nkMidi is already running"), std::string::npos)
        << second.err;
    EXPECT_TRUE(WaitUntil([this] {
        return BridgeErrors().find("nkMidi: another start asked this program to come forward\n") !=
               std::string::npos;
    })) << BridgeErrors();

    // On another settings file the first does not answer for it: the box as before.
    const test::ProcessResult other = test::RunProcess(
        NKMIDI_PROGRAM, {"-a", home_.Path(), "-i", "other.ini"}, environment_, scratch_);
    EXPECT_EQ(other.exitCode, 4);
    EXPECT_NE(other.err.find("Another instance of nkMidi is already running"), std::string::npos)
        << other.err;
}

// The event log of the run, in the state folder, named after the settings file.
TEST_F(StatusQueryTest, TheEventLogHoldsTheRunFromStartToEnd) {
    ASSERT_TRUE(controller.AddPort("pedals"));
    ASSERT_TRUE(WaitUntil([&] { return Status().exitCode == 0; })) << BridgeErrors();
    // A connection is taken into JACK's graph a cycle later: the note is played until one is
    // counted as sent.
    ASSERT_TRUE(WaitUntil([&] {
        controller.Send("pedals", {0x90, 60, 100});
        return controller.WaitUntilSent() &&
               Status().out.find("Commands: 0 sent") == std::string::npos;
    })) << BridgeErrors();
    ::kill(bridge_, SIGTERM);
    EXPECT_EQ(test::FinishProcess(bridge_, bridgeScratch_).exitCode, 0);
    bridge_ = -1;
    const std::string log = test::ReadFile(home_.File("state/nkMidi/nkMidi.log"));
    EXPECT_NE(log.find("\tnkMidi 1.3.0 started on " + Ini() + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\tCommands go to 127.255.255.255, port " + std::to_string(port_) + "\n"),
              std::string::npos)
        << log;
    EXPECT_TRUE(log.ends_with("\tnkMidi ended\n")) << log;
    EXPECT_NE(log.find("\tDev 0 status-pedals:out\t90 3C 64\tPED1/0/144/60/100\tsent\n"),
              std::string::npos)
        << log;
    // Every line begins with the date and the time to the millisecond.
    for (std::size_t begin = 0; begin < log.size(); begin = log.find('\n', begin) + 1) {
        EXPECT_EQ(log.find('\t', begin) - begin, 23u) << log.substr(begin, 40);
    }
}

} // namespace
} // namespace nkmidi
