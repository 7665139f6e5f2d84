// Opening, starting and stopping the switches: the attempts and their waits, the error
// dialog's choices, the callers' handling of the results, and a monitor that the dialog's
// modal loop removes while the start routine waits for the user.
#include "SwitchFakes.h"

#include "res/Strings.h"
#include "switches/ComSwitchOperations.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace nkmidi {
namespace {

using test::FakeHost;
using test::FakePrompt;
using test::FakeSerialService;
using test::RecordingSleeper;
using test::RecordingWindow;

constexpr auto kFailed = SerialOpenStatus::OpenFailed;

// Each test starts with COM3 enabled, configured and present. Results queued in
// service.openResults are used up one per open attempt; with the queue empty, an open succeeds as
// long as the port is in service.present. The tests therefore script only the failures they need
// and then read the outcome from the fakes' records.
class ComSwitchStart : public ::testing::Test {
protected:
    ComSwitchStart() {
        host.settings.ComEnable = true;
        host.settings.Com.ComPort = "COM3";
        service.present = {3};
    }

    RecordingWindow window;
    FakeHost host;
    FakeSerialService service;
    FakePrompt prompt;
    RecordingSleeper retryWaits;
    RecordingSleeper pollWaits;
    // Declared last so that it is constructed after the fakes it is given and destroyed before
    // them. Of the two sleepers, retryWaits gets the waits between open attempts.
    ComSwitchOperations switches{host, window.Poster(), service,  prompt,
                                 host, retryWaits,      pollWaits};
};

TEST_F(ComSwitchStart, EmptyPortStartsNothing) {
    host.settings.Com.ComPort.clear();
    // Started also covers having nothing to start, so the result alone does not prove that a
    // monitor exists. Callers have to check Monitor() as well.
    EXPECT_EQ(switches.StartComSwitches(true), ComStartResult::Started);
    EXPECT_EQ(switches.Monitor(), nullptr);
    EXPECT_TRUE(service.opens.empty());
}

TEST_F(ComSwitchStart, OpensWithTheConfiguredOutputLevelsAndNoThreadWithoutLines) {
    host.settings.Com.RtsOn = true;
    // The two levels differ on purpose: if RTS and DTR were swapped on the way to the service, the
    // checks below would fail.
    host.settings.Com.DtrOn = false;
    ASSERT_EQ(switches.StartComSwitches(true), ComStartResult::Started);
    ASSERT_NE(switches.Monitor(), nullptr);
    EXPECT_EQ(switches.Monitor()->IsOpen, 1);
    // No input line is enabled here, so the monitor only holds the port open for its output levels
    // and has no thread to poll with.
    EXPECT_FALSE(switches.Monitor()->ThreadHandle.joinable());
    ASSERT_EQ(service.opens.size(), 1u);
    EXPECT_EQ(service.opens[0].name, "COM3");
    EXPECT_TRUE(service.opens[0].rtsOn);
    EXPECT_FALSE(service.opens[0].dtrOn);
    EXPECT_TRUE(retryWaits.waits.empty());

    // Already open: nothing is touched.
    EXPECT_TRUE(switches.OpenComSwitches());
    EXPECT_EQ(service.opens.size(), 1u);

    switches.StopComSwitches();
    EXPECT_EQ(switches.Monitor(), nullptr);
    EXPECT_EQ(service.openPorts, 0);
    EXPECT_TRUE(host.log.empty()); // stopping sends nothing
}

TEST_F(ComSwitchStart, WatchedLinesStartTheThreadThatStopJoinsBeforeClosing) {
    host.settings.Com.Dsr = true;
    ASSERT_EQ(switches.StartComSwitches(false), ComStartResult::Started);
    EXPECT_TRUE(switches.Monitor()->ThreadHandle.joinable());
    // Slot 2 of the four belongs to DSR; enabling a single line shows that its setting reaches the
    // right slot and no other.
    EXPECT_EQ(switches.Monitor()->LineEnabled, (std::array<std::int32_t, 4>{0, 0, 1, 0}));
    // Waiting here lets the stop meet a thread that is already at work on the lines, not one that
    // has yet to begin.
    service.lines->WaitUntilSeen();
    switches.StopComSwitches();
    EXPECT_EQ(service.openPorts, 0);
}

// The monitor's lamps: a port without a ticked line is read only while they are watched, and
// every line shows whatever is ticked, while commands go only for ticked lines.
TEST_F(ComSwitchStart, WatchedLampsReadThePortWithoutTickedLinesUntilUnwatched) {
    const auto linesBecome = [&](ComLineStates expected) {
        for (int n = 0; n < 2000; ++n) {
            if (switches.TakeLineStates() == expected) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    };
    ASSERT_EQ(switches.StartComSwitches(false), ComStartResult::Started);
    EXPECT_FALSE(switches.Monitor()->ThreadHandle.joinable());
    EXPECT_EQ(switches.TakeLineStates(), std::nullopt);

    switches.WatchLines(true);
    EXPECT_TRUE(switches.Monitor()->ThreadHandle.joinable());
    service.lines->Set(kModemDsrOn);
    EXPECT_TRUE(linesBecome({false, false, true, false}));
    switches.WatchLines(false);
    EXPECT_FALSE(switches.Monitor()->ThreadHandle.joinable());
    EXPECT_EQ(switches.Monitor()->IsOpen, 1); // still held for its output levels
    EXPECT_EQ(switches.TakeLineStates(), std::nullopt);

    // A start while watched (Apply) polls the new port at once; a ticked line keeps its thread
    // when the lamps are no longer watched.
    switches.WatchLines(true);
    host.settings.Com.Cts = true;
    ASSERT_EQ(switches.StartComSwitches(false), ComStartResult::Started);
    EXPECT_TRUE(linesBecome({false, false, true, false}));
    switches.WatchLines(false);
    EXPECT_TRUE(switches.Monitor()->ThreadHandle.joinable());
    switches.StopComSwitches();
    nkmsg::DispatchPending();
    EXPECT_TRUE(window.received.empty()); // DSR has no switch: no message, no command
    EXPECT_TRUE(host.log.empty());
}

TEST_F(ComSwitchStart, ThreeAttemptsWithAWaitAfterEachThenNotOpenedWithoutAsking) {
    service.openResults = {kFailed, kFailed, kFailed};
    EXPECT_EQ(switches.StartComSwitches(false), ComStartResult::NotOpened);
    EXPECT_EQ(service.opens.size(), 3u);
    // The third failure is followed by a wait too: three attempts give three waits, not two.
    EXPECT_EQ(retryWaits.waits, std::vector<std::chrono::milliseconds>(3, kComOpenRetryWait));
    EXPECT_EQ(switches.Monitor(), nullptr);
    EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(ComSwitchStart, SecondAttemptSucceeds) {
    service.openResults = {kFailed, SerialOpenStatus::Opened};
    EXPECT_EQ(switches.StartComSwitches(false), ComStartResult::Started);
    EXPECT_EQ(service.opens.size(), 2u);
    EXPECT_EQ(retryWaits.waits.size(), 1u);
}

// Only OpenFailed is worth another attempt. These two results end the start after one open and
// without a wait, which is why retryWaits needs no clearing between the rounds.
TEST_F(ComSwitchStart, SetupFailureAndAPortWithoutModemLinesAreNotRetried) {
    for (const auto status : {SerialOpenStatus::SetupFailed, SerialOpenStatus::NoModemLines}) {
        service.opens.clear();
        service.openResults = {status};
        EXPECT_EQ(switches.StartComSwitches(false), ComStartResult::NotOpened);
        EXPECT_EQ(service.opens.size(), 1u);
        EXPECT_TRUE(retryWaits.waits.empty());
    }
}

TEST_F(ComSwitchStart, DialogChoices) {
    struct Case {
        ComPortErrorChoice choice;
        ComStartResult result;
        // Disabling for the session empties the port name in the settings in memory, while
        // disabling permanently keeps it. A caller that wants the port again after the first
        // choice has to set the name anew.
        std::string portAfter;
    };
    const std::vector<Case> cases = {
        {ComPortErrorDisableForSession, ComStartResult::DisabledForSession, ""},
        {ComPortErrorDisablePermanently, ComStartResult::DisabledPermanently, "COM3"},
        // Ended by Exit without an answer: the port stays as it is configured.
        {ComPortErrorAbandoned, ComStartResult::NotOpened, "COM3"},
    };
    for (const auto& c : cases) {
        host.settings.Com.ComPort = "COM3";
        // Three failures use up one whole round of attempts, which is what brings up the dialog.
        // With fewer, a later attempt would open the port and nobody would be asked.
        service.openResults = {kFailed, kFailed, kFailed};
        prompt.answers = {c.choice};
        EXPECT_EQ(switches.StartComSwitches(true), c.result);
        EXPECT_EQ(switches.Monitor(), nullptr);
        EXPECT_EQ(host.settings.Com.ComPort, c.portAfter);
        // The start routine only reports the choice. Clearing ComEnable and saving are left to its
        // callers, as DisableChoicesClearComEnableAndSaveOnlyWhenPermanent checks.
        EXPECT_TRUE(host.log.empty()); // nothing is saved by the start routine
    }
    EXPECT_EQ(prompt.asked, (std::vector<std::string>{"COM3", "COM3", "COM3"}));
}

TEST_F(ComSwitchStart, RetryMakesThreeMoreAttempts) {
    // Attempts 1 to 3 fail and lead to the one question; after Retry, attempts 4 and 5 fail and 6
    // opens. That makes three waits in the first round and two in the second, five in all.
    service.openResults = {kFailed, kFailed, kFailed, kFailed, kFailed, SerialOpenStatus::Opened};
    prompt.answers = {ComPortErrorRetry};
    EXPECT_EQ(switches.StartComSwitches(true), ComStartResult::Started);
    EXPECT_EQ(service.opens.size(), 6u);
    EXPECT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(retryWaits.waits.size(), 5u);
}

TEST_F(ComSwitchStart, NewStartStopsTheRunningMonitorFirst) {
    host.settings.Com.Cts = true;
    ASSERT_EQ(switches.StartComSwitches(false), ComStartResult::Started);
    service.lines->WaitUntilSeen();
    ASSERT_EQ(switches.StartComSwitches(false), ComStartResult::Started);
    EXPECT_EQ(service.opens.size(), 2u);
    // Two opens with one port left open show that the first monitor's port was closed and not
    // leaked.
    EXPECT_EQ(service.openPorts, 1);
}

// A rescan that runs in the dialog's modal loop and finds the port gone leaves the monitor
// to the start routine: no loss, no balloon, and Retry goes on with the same monitor.
TEST_F(ComSwitchStart, RescanWhileTheDialogIsOpenLeavesTheMonitorAlone) {
    host.settings.Com.Cts = true;
    service.openResults = {kFailed, kFailed, kFailed};
    prompt.answers = {ComPortErrorRetry};
    // Starts as true so that the check for false at the end also proves that the callback ran.
    bool rescanAskedForRetry = true;
    prompt.whileOpen = [&] {
        service.present = {};
        EXPECT_TRUE(switches.IsAskingUser());
        rescanAskedForRetry = switches.RescanComSwitches();
        // The monitor exists while the user is being asked, although its port is not open, so a
        // non-null Monitor() does not mean an open port.
        EXPECT_NE(switches.Monitor(), nullptr);
        // The port has to be back before the dialog returns its answer, or the attempts after
        // Retry would fail as well.
        service.present = {3};
    };
    EXPECT_EQ(switches.StartComSwitches(true), ComStartResult::Started);
    EXPECT_FALSE(rescanAskedForRetry);
    EXPECT_TRUE(host.Entries("balloon").empty());
    EXPECT_EQ(switches.Monitor()->IsOpen, 1);
    EXPECT_FALSE(switches.IsAskingUser());
}

// Whatever else removes or replaces the monitor during the dialog (the program's exit, a
// start from the settings dialog), the waiting start routine does not touch it afterwards.
TEST_F(ComSwitchStart, MonitorRemovedOrReplacedWhileTheDialogIsOpen) {
    for (const bool replaced : {false, true}) {
        for (const auto choice :
             {ComPortErrorRetry, ComPortErrorDisableForSession, ComPortErrorDisablePermanently}) {
            host.settings.Com.ComPort = "COM3";
            service.openResults = {kFailed, kFailed, kFailed};
            prompt.answers = {choice};
            prompt.whileOpen = [&] {
                prompt.whileOpen = nullptr;
                if (replaced) {
                    // The outer start has already used up the three queued failures, so this
                    // nested start opens at its first attempt.
                    EXPECT_EQ(switches.StartComSwitches(false), ComStartResult::Started);
                } else {
                    switches.StopComSwitches();
                }
            };
            // The outer start reports NotOpened for all three choices, even when the replacement
            // monitor is running. The user's answer belonged to a monitor that is gone, so it is
            // dropped: the port name stays, although disabling for the session would otherwise
            // empty it.
            EXPECT_EQ(switches.StartComSwitches(true), ComStartResult::NotOpened);
            EXPECT_EQ(host.settings.Com.ComPort, "COM3");
            EXPECT_EQ(switches.Monitor() != nullptr, replaced);
            EXPECT_EQ(service.openPorts, replaced ? 1 : 0);
            // Removes the replacement monitor so that the next combination starts without one and
            // its count of open ports begins at zero.
            switches.StopComSwitches();
        }
    }
}

TEST_F(ComSwitchStart, StartupStartsAPresentPortAndWarnsOfAMissingOne) {
    switches.StartComSwitchesAtStartup();
    EXPECT_NE(switches.Monitor(), nullptr);
    EXPECT_TRUE(host.log.empty());

    switches.StopComSwitches();
    // Another port is present, so the presence test has to look for the configured number and not
    // just for some port.
    service.present = {4};
    switches.StartComSwitchesAtStartup();
    EXPECT_EQ(switches.Monitor(), nullptr);
    EXPECT_EQ(host.log,
              (std::vector<std::string>{"balloon " + std::to_string(IdsComPortMissingAtStart) +
                                        " COM3 warning"}));
    // A missing port does not switch the feature off, so a later rescan can still start it when it
    // returns.
    EXPECT_TRUE(host.settings.ComEnable);

    host.settings.ComEnable = false;
    // COM3 is present again, so only the cleared ComEnable can be what prevents the start.
    service.present = {3};
    switches.StartComSwitchesAtStartup();
    EXPECT_EQ(switches.Monitor(), nullptr);
}

// Why an enabled port is not read, for the state that needs attention: nothing before a start
// was tried or while it is read, then missing, refused, without modem lines, or lost.
TEST_F(ComSwitchStart, APortThatIsNotReadSaysWhy) {
    EXPECT_EQ(switches.PortProblem(), ComPortProblem::None); // not tried yet
    service.present = {};
    switches.StartComSwitchesAtStartup();
    EXPECT_EQ(switches.PortProblem(), ComPortProblem::Missing);

    service.present = {3};
    service.openResults = {kFailed, kFailed, kFailed};
    EXPECT_EQ(switches.StartComSwitches(false), ComStartResult::NotOpened);
    EXPECT_EQ(switches.PortProblem(), ComPortProblem::Refused);
    service.openResults = {SerialOpenStatus::NoModemLines};
    EXPECT_EQ(switches.StartComSwitches(false), ComStartResult::NotOpened);
    EXPECT_EQ(switches.PortProblem(), ComPortProblem::NoModemLines);

    ASSERT_EQ(switches.StartComSwitches(false), ComStartResult::Started);
    EXPECT_EQ(switches.PortProblem(), ComPortProblem::None);
    switches.HandleComPortLoss();
    EXPECT_EQ(switches.PortProblem(), ComPortProblem::Lost);
    service.present = {};
    switches.EnumerateComPorts();
    EXPECT_EQ(switches.PortProblem(), ComPortProblem::Lost);
    host.settings.ComEnable = false;
    EXPECT_EQ(switches.PortProblem(), ComPortProblem::None);
}

TEST_F(ComSwitchStart, DisableChoicesClearComEnableAndSaveOnlyWhenPermanent) {
    service.openResults = {kFailed, kFailed, kFailed};
    prompt.answers = {ComPortErrorDisableForSession};
    switches.StartComSwitchesAtStartup();
    EXPECT_FALSE(host.settings.ComEnable);
    EXPECT_TRUE(host.Entries("save").empty());

    host.settings.ComEnable = true;
    // The session choice above emptied the name; without it the restart would have nothing to open
    // and would return Started without asking.
    host.settings.Com.ComPort = "COM3";
    service.openResults = {kFailed, kFailed, kFailed};
    prompt.answers = {ComPortErrorDisablePermanently};
    EXPECT_EQ(switches.RestartComSwitchesForSettings(), ComStartResult::DisabledPermanently);
    EXPECT_FALSE(host.settings.ComEnable);
    // The log is not cleared between the two choices, so one entry means that the permanent choice
    // saved once and the session choice not at all.
    EXPECT_EQ(host.Entries("save").size(), 1u);

    // Settings OK starts without the presence test: a port that is gone does not open, and the
    // dialog asks about it.
    host.settings.ComEnable = true;
    service.present = {};
    prompt.answers = {ComPortErrorDisableForSession};
    EXPECT_EQ(switches.RestartComSwitchesForSettings(), ComStartResult::DisabledForSession);
    EXPECT_EQ(prompt.asked.back(), "COM3");
    host.settings.Com.ComPort = "COM3";
    service.present = {3};

    // Switched off in the settings: the switches stop.
    host.settings.ComEnable = true;
    ASSERT_EQ(switches.RestartComSwitchesForSettings(), ComStartResult::Started);
    ASSERT_NE(switches.Monitor(), nullptr);
    host.settings.ComEnable = false;
    // Started here means that nothing failed, not that the switches run; the null monitor below
    // shows that they were stopped.
    EXPECT_EQ(switches.RestartComSwitchesForSettings(), ComStartResult::Started);
    EXPECT_EQ(switches.Monitor(), nullptr);
}

TEST_F(ComSwitchStart, RescanStartsAReturnedPortAndRetriesOneThatDoesNotOpen) {
    const std::string back = "balloon " + std::to_string(IdsComPortBack) + " COM3 information";
    service.openResults = {kFailed, kFailed, kFailed};
    // True asks the caller to rescan again later. A rescan that cannot open the port neither opens
    // the dialog nor shows a balloon; the balloon comes only with the rescan that succeeds.
    EXPECT_TRUE(switches.RescanComSwitches());
    EXPECT_EQ(switches.Monitor(), nullptr);
    EXPECT_TRUE(host.log.empty());
    EXPECT_TRUE(prompt.asked.empty());

    EXPECT_FALSE(switches.RescanComSwitches());
    EXPECT_NE(switches.Monitor(), nullptr);
    EXPECT_EQ(host.log, std::vector<std::string>{back});

    // Not ready or not enabled: the COM side does nothing.
    service.present = {};
    // The monitor is running and its port is gone, so a rescan that passed either check would find
    // a loss to handle. The monitor must survive both calls.
    host.ready = false;
    EXPECT_FALSE(switches.RescanComSwitches());
    host.ready = true;
    host.settings.ComEnable = false;
    EXPECT_FALSE(switches.RescanComSwitches());
    EXPECT_NE(switches.Monitor(), nullptr);
}

// A returned port that has no modem lines is told once, and the rescan is not tried again for
// it: trying again cannot give it lines.
TEST_F(ComSwitchStart, RescanTellsAReturnedPortWithoutModemLinesOnce) {
    const std::string told = "balloon " + std::to_string(IdsComPortNoModemLinesBalloon) +
                             " COM3 (/dev/fake-COM3) warning";
    for (int rescan = 0; rescan < 2; ++rescan) {
        service.openResults = {SerialOpenStatus::NoModemLines};
        // False, unlike after OpenFailed, so the caller does not keep retrying. The second round
        // still gets the same result but adds no balloon.
        EXPECT_FALSE(switches.RescanComSwitches());
        EXPECT_EQ(switches.Monitor(), nullptr);
    }
    EXPECT_EQ(host.log, std::vector<std::string>{told});
    EXPECT_TRUE(prompt.asked.empty());

    // Once it opens, a later port without lines is new again.
    EXPECT_FALSE(switches.RescanComSwitches());
    ASSERT_NE(switches.Monitor(), nullptr);
    switches.StopComSwitches();
    service.openResults = {SerialOpenStatus::NoModemLines};
    EXPECT_FALSE(switches.RescanComSwitches());
    // One balloon from the first loop and one from now: the successful open in between made the
    // switches forget that they had already told the user. Only this balloon is counted, since
    // that open logs its own.
    EXPECT_EQ(host.Entries("balloon " + std::to_string(IdsComPortNoModemLinesBalloon)).size(), 2u);
}

} // namespace
} // namespace nkmidi
