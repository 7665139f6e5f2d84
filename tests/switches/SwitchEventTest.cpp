// Switch events as the main window sees them: the command, the messages to the settings
// dialog, the activity, the REMOTE message and the audio commands in order; the handlers of
// 1044 and 1045; the loss of a port with held switches.
#include "DispatchUntil.h"
#include "SwitchFakes.h"

#include "base/WindowMessages.h"
#include "res/Strings.h"
#include "switches/ComSwitchOperations.h"

#include <gtest/gtest.h>

namespace nkmidi {
namespace {

using test::FakeHost;
using test::FakePrompt;
using test::FakeSerialService;
using test::RecordingWindow;

class SwitchEvents : public ::testing::Test {
protected:
    SwitchEvents() {
        host.settings.ComEnable = true;
        host.settings.Com.ComPort = "COM3";
        host.settings.Com.ComDevice = 10;
        host.settings.TextCmd = "AUXMIDI";
        service.present = {3};
    }

    // The log of one switch event without its audio commands, sent as MIDI to no addressee.
    static std::vector<std::string> EventLog(int line, bool pressed) {
        const std::string text =
            "AUXMIDI/10/144/" + std::to_string(line) + (pressed ? "/127" : "/0");
        return {"text " + text, "post " + std::to_string(MsgCommandTextChanged) + " 0 10",
                "post " + std::to_string(MsgSwitchLamp) + " " + std::to_string(line) +
                    (pressed ? " 1" : " 0"),
                "activity", "send REMOTE: \"MIDI\" \"\" \"" + text + "\" 1"};
    }
    // 1044 and 1045 go to their handlers, as in the main window.
    void RouteMessagesToSwitches() {
        window.onMessage = [this](const test::ReceivedMessage& m) {
            if (m.message == MsgComSwitchChange) {
                if (const auto event = DecodeSwitchEvent(m.wParam, m.lParam)) {
                    switches.OnComSwitchChange(*event);
                }
            } else if (m.message == MsgComPortLost) {
                switches.OnComPortLost();
            }
        };
    }
    static void Append(std::vector<std::string>& to, const std::vector<std::string>& more) {
        to.insert(to.end(), more.begin(), more.end());
    }

    RecordingWindow window;
    FakeHost host;
    FakeSerialService service;
    FakePrompt prompt;
    test::RecordingSleeper waits;
    ComSwitchOperations switches{host, window.Poster(), service,        prompt,
                                 host, waits,           SystemSleeper()};
};

TEST_F(SwitchEvents, PressAndReleaseOfALine) {
    host.settings.FilterNoteOff = true; // never applies to switches
    switches.SendSwitchEvent({ComLineDsr, true});
    switches.SendSwitchEvent({ComLineDsr, false});
    auto expected = EventLog(2, true);
    Append(expected, EventLog(2, false));
    EXPECT_EQ(host.log, expected);
    EXPECT_EQ(host.link.Forwarder.LastCommandText(), "AUXMIDI/10/144/2/0");
    EXPECT_FALSE(switches.SwitchPressed(2));
}

TEST_F(SwitchEvents, CommandNameDeviceAndRemoteFields) {
    host.settings.TextCmd = "";
    host.settings.Com.ComDevice = 255;
    host.settings.ApplicationId = "Pedal Board";
    host.settings.Destination = "RUN1";
    switches.SendSwitchEvent({ComLineRi, true});
    EXPECT_EQ(host.link.Forwarder.LastCommandText(), "AUXMIDI/255/144/3/127");
    EXPECT_EQ(
        host.Entries("send"),
        std::vector<std::string>{R"(send REMOTE: "Pedal Board" "RUN1" "AUXMIDI/255/144/3/127" 1)"});
}

TEST_F(SwitchEvents, MuteLineSendsDownUpMuteOnPressAndDownUpOnRelease) {
    host.settings.Com.CtsMute = true;
    switches.SendSwitchEvent({ComLineCts, true});
    switches.SendSwitchEvent({ComLineCts, false});
    switches.SendSwitchEvent({ComLineDcd, true}); // not marked
    auto expected = EventLog(0, true);
    Append(expected, {"audio down", "audio up", "audio mute"});
    Append(expected, EventLog(0, false));
    Append(expected, {"audio down", "audio up"});
    Append(expected, EventLog(1, true));
    EXPECT_EQ(host.log, expected);
}

// A mute that fails, at once (not queued) or as the sound server answers later, is told once,
// stays in the state, and its return is told once; the switch's commands go on.
TEST_F(SwitchEvents, AFailedMuteIsToldOnceAndSoIsItsReturn) {
    host.settings.Com.CtsMute = true;
    host.muteQueues = false;
    switches.SendSwitchEvent({ComLineCts, true});
    switches.SendSwitchEvent({ComLineCts, false});
    EXPECT_EQ(host.Entries("balloon"),
              std::vector<std::string>{"balloon " + std::to_string(IdsMuteFailed) + "  warning"});
    EXPECT_TRUE(switches.MuteFailed());
    EXPECT_EQ(host.link.SentCommands(),
              (std::vector<std::string>{"AUXMIDI/10/144/0/127", "AUXMIDI/10/144/0/0"}));

    host.muteQueues = true;
    host.log.clear();
    switches.OnMuteResult(true);
    switches.OnMuteResult(true);
    EXPECT_FALSE(switches.MuteFailed());
    EXPECT_EQ(
        host.Entries("balloon"),
        std::vector<std::string>{"balloon " + std::to_string(IdsMuteWorks) + "  information"});
    host.log.clear();
    switches.OnMuteResult(false); // the sound server's answer: the sink is gone
    switches.OnMuteResult(false);
    EXPECT_TRUE(switches.MuteFailed());
    EXPECT_EQ(host.Entries("balloon").size(), 1u);
}

// A failed mute needs attention only while a switch still mutes: once the settings ask for no
// mute (no line marked "Mute audio", or the switches off), nothing could ever mend it, so
// it is no longer a problem, whichever way the settings were taken (OK, Apply, a profile).
TEST_F(SwitchEvents, AFailedMuteEndsWithTheSettingsThatAskedForIt) {
    struct Case {
        const char* name;
        void (*change)(Settings&);
        bool stillFailed;
    };
    const Case cases[] = {
        {"the mute unmarked", [](Settings& s) { s.Com.CtsMute = false; }, false},
        {"the switches off", [](Settings& s) { s.ComEnable = false; }, false},
        {"another line marked too", [](Settings& s) { s.Com.DcdMute = s.Com.Dcd = true; }, true},
    };
    for (const Case& c : cases) {
        host.settings.ComEnable = true;
        host.settings.Com = ComSettings{.ComPort = "COM3", .ComDevice = 10};
        host.settings.Com.Cts = true;
        host.settings.Com.CtsMute = true;
        ASSERT_EQ(switches.RestartComSwitchesForSettings(), ComStartResult::Started) << c.name;
        host.muteQueues = false;
        switches.SendSwitchEvent({ComLineCts, true});
        ASSERT_TRUE(switches.MuteFailed()) << c.name;
        host.muteQueues = true;

        c.change(host.settings);
        EXPECT_EQ(switches.MuteFailed(), c.stillFailed) << c.name;
        switches.RestartComSwitchesForSettings();
        EXPECT_EQ(switches.MuteFailed(), c.stillFailed) << c.name;
        switches.OnMuteResult(true);
        EXPECT_FALSE(switches.MuteFailed()) << c.name;
    }
}

TEST_F(SwitchEvents, MuteFlagsFollowTheLineIndex) {
    const std::vector<std::pair<int, bool ComSettings::*>> flags = {
        {ComLineCts, &ComSettings::CtsMute},
        {ComLineDcd, &ComSettings::DcdMute},
        {ComLineDsr, &ComSettings::DsrMute},
        {ComLineRi, &ComSettings::RiMute}};
    for (const auto& [line, flag] : flags) {
        host.settings.Com = ComSettings{.ComPort = "COM3", .ComDevice = 10};
        host.settings.Com.*flag = true;
        for (int other = 0; other < kComLineCount; ++other) {
            host.log.clear();
            switches.SendSwitchEvent({other, true});
            EXPECT_EQ(host.Entries("audio").size(), other == line ? 3u : 0u) << line << other;
        }
    }
}

// Message 1044 carries the line in wParam and the state in lParam; a line that does not exist
// is no event.
TEST(SwitchEventMessage, DecodesTheFourLinesOnly) {
    for (int line = 0; line < kComLineCount; ++line) {
        for (const bool pressed : {false, true}) {
            const SwitchEvent event{line, pressed};
            EXPECT_EQ(DecodeSwitchEvent(SwitchEventWParam(event), SwitchEventLParam(event)), event);
        }
    }
    EXPECT_EQ(DecodeSwitchEvent(0, 5), (SwitchEvent{0, true}));
    EXPECT_EQ(DecodeSwitchEvent(4, 1), std::nullopt);
    EXPECT_EQ(DecodeSwitchEvent(static_cast<std::uintptr_t>(-1), 1), std::nullopt);
}

TEST_F(SwitchEvents, HandlersActOnlyWhileAMonitorExists) {
    switches.OnComSwitchChange({0, true});
    switches.OnComPortLost();
    EXPECT_TRUE(host.log.empty());

    ASSERT_EQ(switches.StartComSwitches(false), ComStartResult::Started);
    switches.OnComSwitchChange({1, true});
    switches.OnComSwitchChange({4, true}); // no such line
    EXPECT_EQ(host.Entries("text"), std::vector<std::string>{"text AUXMIDI/10/144/1/127"});

    host.log.clear();
    switches.OnComPortLost(); // this monitor has not lost its port
    EXPECT_NE(switches.Monitor(), nullptr);
    EXPECT_TRUE(host.log.empty());
}

TEST_F(SwitchEvents, LossReleasesHeldLinesInOrderThenShowsOneBalloon) {
    host.settings.Com.Cts = true;
    host.settings.Com.Dsr = true;
    host.settings.Com.DsrMute = true;
    ASSERT_EQ(switches.StartComSwitches(false), ComStartResult::Started);
    RouteMessagesToSwitches();
    service.lines->Set(kModemCtsOn | kModemDsrOn);
    ASSERT_TRUE(test::DispatchUntil(
        [&] { return switches.SwitchPressed(0) && switches.SwitchPressed(2); }));

    host.log.clear();
    service.lines->Unplug();
    ASSERT_TRUE(test::DispatchUntil([&] { return !host.Entries("balloon").empty(); }));
    EXPECT_EQ(switches.Monitor(), nullptr);
    EXPECT_EQ(service.openPorts, 0);

    auto expected = EventLog(0, false);
    Append(expected, EventLog(2, false));
    Append(expected, {"audio down", "audio up",
                      "balloon " + std::to_string(IdsComPortLost) + " COM3 warning"});
    EXPECT_EQ(host.log, expected);
    EXPECT_TRUE(host.settings.ComEnable);

    // The rescan that finds the port gone as well has nothing more to report.
    service.present = {};
    EXPECT_FALSE(switches.RescanComSwitches());
    EXPECT_EQ(host.Entries("balloon").size(), 1u);
}

// A port whose reads are refused for want of modem lines: the held line is released, and the
// balloon says what is wrong with the port, once, never that it was unplugged. A rescan that
// finds it still there, still without lines, neither tells it again nor tries again; once it
// was gone and is back without lines, it is told again.
TEST_F(SwitchEvents, APortWithoutModemLinesIsToldOnceAndNeverCalledUnplugged) {
    host.settings.Com.Cts = true;
    const std::string told = "balloon " + std::to_string(IdsComPortNoModemLinesBalloon) +
                             " COM3 (/dev/fake-COM3) warning";
    ASSERT_EQ(switches.StartComSwitches(false), ComStartResult::Started);
    RouteMessagesToSwitches();
    service.lines->Set(kModemCtsOn);
    ASSERT_TRUE(test::DispatchUntil([&] { return switches.SwitchPressed(0); }));

    host.log.clear();
    service.lines->RefuseReads();
    ASSERT_TRUE(test::DispatchUntil([&] { return !host.Entries("balloon").empty(); }));
    EXPECT_EQ(switches.Monitor(), nullptr);
    auto expected = EventLog(0, false);
    Append(expected, {told});
    EXPECT_EQ(host.log, expected);

    host.log.clear();
    service.openResults = {SerialOpenStatus::NoModemLines};
    EXPECT_FALSE(switches.RescanComSwitches());
    EXPECT_EQ(service.opens.size(), 2u);
    EXPECT_TRUE(host.log.empty());

    service.present = {};
    EXPECT_FALSE(switches.RescanComSwitches());
    service.present = {3};
    service.openResults = {SerialOpenStatus::NoModemLines};
    EXPECT_FALSE(switches.RescanComSwitches());
    EXPECT_EQ(host.log, std::vector<std::string>{told});
}

TEST_F(SwitchEvents, RescanLosesAPortWithoutLinesAndAStopSendsNoRelease) {
    ASSERT_EQ(switches.StartComSwitches(false), ComStartResult::Started);
    switches.SendSwitchEvent({ComLineRi, true});
    switches.StopComSwitches();
    ASSERT_EQ(switches.StartComSwitches(false), ComStartResult::Started);
    EXPECT_TRUE(switches.SwitchPressed(3)); // the stop left it held

    host.log.clear();
    service.present = {};
    EXPECT_FALSE(switches.RescanComSwitches());
    EXPECT_EQ(switches.Monitor(), nullptr);
    auto expected = EventLog(3, false);
    Append(expected, {"balloon " + std::to_string(IdsComPortLost) + " COM3 warning"});
    EXPECT_EQ(host.log, expected);
}

} // namespace
} // namespace nkmidi
