// The bridge as its users run it: a JACK server with the dummy driver, a controller client
// with MIDI output ports, the nkMidi program headless with a written ini file, and the link
// library's endpoint in this process listening on 127.255.255.255. The REMOTE messages must
// arrive exactly and in order; unplugging a controller port must be reported once; a
// termination signal ends the program like its Exit command.
#include "JackServerSuite.h"
#include "ProcessRunner.h"
#include "RemoteMessageListener.h"
#include "TempFolder.h"

#include "nkCom.h"

#include <jack/jack.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace nkmidi {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<unsigned char>;

// A sender and an addressee that need every kind of escape: a blank, quotes, a backslash, a
// byte above 0x7F and a digit right after its octal escape.
const std::string kApplicationId = "St \"1\"\\\xE9"
                                   "7";
const std::string kDestination = "Hall\\B 2";
const std::string kEscapedFields = "\"St \\\"1\\\"\\\\\\351\\067\" \"Hall\\\\B 2\"";

std::string Remote(const std::string& commandText) {
    return "REMOTE: " + kEscapedFields + " \"" + commandText + "\" 1";
}

// The control change that tells that a device's input is forwarding, and its command text.
const Bytes kProbe = {0xB0, 119, 0};
std::string ProbeCommand(int device) {
    return "PED1/" + std::to_string(device) + "/176/119/0";
}
bool IsNoProbe(const std::string& message) {
    return message.find("/176/119/0\"") == std::string::npos;
}

// Counts the non-overlapping occurrences of a text.
std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The lines of a standard error that the program wrote itself: each begins with its name ("nkMidi
// warning: ...", "nkMidi [error]"). The sound server's client library writes there too, and what
// it writes is not the program's.
std::string ProgramLines(const std::string& err) {
    std::string lines;
    std::size_t begin = 0;
    while (begin < err.size()) {
        std::size_t end = err.find('\n', begin);
        end = end == std::string::npos ? err.size() : end + 1;
        if (err.compare(begin, 7, "nkMidi ") == 0) {
            lines += err.substr(begin, end - begin);
        }
        begin = end;
    }
    return lines;
}

using test::WaitUntil;

class BridgeEndToEndTest : public test::JackControllerSuite {
protected:
    BridgeEndToEndTest() : JackControllerSuite("e2e") {}

    void SetUp() override {
        JackControllerSuite::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_NE(port_, 0u);
        ASSERT_TRUE(listener_.IsListening());
        // Two controller ports: the devices 0 and 1 of the bridge, in the order of their names.
        ASSERT_TRUE(controller.AddPort("keys"));
        ASSERT_TRUE(controller.AddPort("pedals"));
        jack_status_t status{};
        observer_ = jack_client_open("e2e-observer", JackNoStartServer, &status);
        ASSERT_NE(observer_, nullptr);
        StartBridge();
    }

    void TearDown() override {
        if (bridge_ > 0) {
            ::kill(bridge_, SIGKILL);
            test::FinishProcess(bridge_, scratch_);
        }
        if (observer_ != nullptr) {
            jack_client_close(observer_);
        }
    }

    void StartBridge() {
        const std::string run = home_.File("run");
        ::mkdir(run.c_str(), 0700);
        ::mkdir(home_.File("cfg").c_str(), 0700);
        test::WriteFile(
            home_.File("cfg/nkMidi.ini"),
            "[Network]\nBroadcastAddress=127.255.255.255\nPort=" + std::to_string(port_) +
                "\nApplicationId=" + kApplicationId + "\n[RemoteCmd]\nDestination=" + kDestination +
                "\n[Midi]\nFilterNoteOff=1\nTextCmd=PED1\nDevices=0 1 \n");
        bridge_ = test::StartProcess(NKMIDI_PROGRAM,
                                     {"-m", "-a", home_.Path(), "-i", home_.File("cfg/nkMidi.ini")},
                                     {{"HOME", home_.Path()},
                                      {"XDG_CONFIG_HOME", home_.File("config")},
                                      {"XDG_RUNTIME_DIR", run},
                                      {"QT_QPA_PLATFORM", "offscreen"},
                                      {"DISPLAY", ""},
                                      {"WAYLAND_DISPLAY", ""},
                                      {"NKMIDI_MIDI_API", "jack"}},
                                     scratch_);
        ASSERT_TRUE(WaitUntil([this] { return IsConnected("keys") && IsConnected("pedals"); }))
            << "nkMidi did not connect to the controller's ports; it said:\n"
            << BridgeErrors();
        ASSERT_TRUE(IsForwarding("keys", 0) && IsForwarding("pedals", 1)) << BridgeErrors();
    }

    // An input is connected before it is started, and what comes in between is not
    // forwarded: a probe is played until it arrives. Late copies are left out by the checks.
    bool IsForwarding(const std::string& port, int device) {
        const std::string probe = Remote(ProbeCommand(device));
        const auto isThisProbe = [&](const std::string& message) { return message == probe; };
        for (int attempt = 0; attempt < 40; ++attempt) {
            Play(port, {kProbe});
            if (!listener_.WaitFor(1, isThisProbe, 500ms).empty()) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::string> Received(std::size_t count) {
        return listener_.WaitFor(count, IsNoProbe);
    }

    bool IsConnected(const std::string& port) {
        const jack_port_t* handle = jack_port_by_name(observer_, controller.FullName(port).c_str());
        return handle != nullptr && jack_port_connected(handle) > 0;
    }

    void Play(const std::string& port, const std::vector<Bytes>& messages) {
        for (const Bytes& message : messages) {
            controller.Send(port, message);
        }
        ASSERT_TRUE(controller.WaitUntilSent());
    }

    std::string BridgeErrors() const { return test::ReadFile(scratch_.File("stderr.txt")); }

    test::ProcessResult StopBridge() {
        ::kill(bridge_, SIGTERM);
        const test::ProcessResult result = test::FinishProcess(bridge_, scratch_);
        bridge_ = -1;
        return result;
    }

    unsigned port_ = test::FreeUdpPort();
    test::RemoteMessageListener listener_{port_};
    jack_client_t* observer_ = nullptr;
    test::TempFolder home_;
    test::TempFolder scratch_;
    pid_t bridge_ = -1;
};

TEST_F(BridgeEndToEndTest, ControllerEventsArriveAsExactRemoteMessagesInOrder) {
    Play("keys", {{0x90, 60, 100},
                  {0xF8},
                  {0x90, 60, 0},
                  {0x80, 60, 64},
                  {0xB0, 7, 127},
                  {0xF8},
                  {0xC0, 5},
                  {0xFE},
                  {0xE0, 0, 64}});
    const std::vector<std::string> keys = {Remote("PED1/0/144/60/100"), Remote("PED1/0/128/60/64"),
                                           Remote("PED1/0/176/7/127"), Remote("PED1/0/192/5/0"),
                                           Remote("PED1/0/224/0/64")};
    EXPECT_EQ(Received(keys.size()), keys) << BridgeErrors();

    // The second device's event comes after the first device's: anything the filters had let
    // through would have arrived before it.
    Play("pedals", {{0xF8}, {0xB0, 64, 127}});
    std::vector<std::string> all = keys;
    all.push_back(Remote("PED1/1/176/64/127"));
    const std::vector<std::string> received = Received(all.size());
    EXPECT_EQ(received, all);

    // A receiver's field parser gives back the sender and addressee as they are in the ini.
    ASSERT_FALSE(received.empty());
    std::string text = received.back();
    char* fields[32] = {};
    ASSERT_EQ(NKCOM_parse(fields, text.data()), 5);
    EXPECT_EQ(std::string(fields[1]), kApplicationId);
    EXPECT_EQ(std::string(fields[2]), kDestination);

    const test::ProcessResult result = StopBridge();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(ProgramLines(result.err), "") << result.err;
}

TEST_F(BridgeEndToEndTest, UnregisteringAPortIsReportedOnceAndTheOtherDeviceGoesOn) {
    const std::string lost =
        "nkMidi warning: e2e-pedals:out was lost (unplugged?): its MIDI commands "
        "are no longer sent. They are sent again when it is plugged back in.\n";
    ASSERT_TRUE(controller.RemovePort("pedals"));
    ASSERT_TRUE(WaitUntil([this] { return BridgeErrors().find("was lost") != std::string::npos; }))
        << BridgeErrors();

    // The bridge still forwards the remaining device; by the time its message has arrived, a
    // second report of the loss would have come too.
    Play("keys", {{0x90, 62, 90}});
    EXPECT_EQ(Received(1), std::vector<std::string>{Remote("PED1/0/144/62/90")});
    EXPECT_EQ(CountOf(BridgeErrors(), "was lost"), 1u);

    const test::ProcessResult result = StopBridge();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(ProgramLines(result.err), lost) << result.err;
}

} // namespace
} // namespace nkmidi
