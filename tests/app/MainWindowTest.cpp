#include "ConfigFakes.h"
#include "FakeLinkWatch.h"
#include "MainWindowFixture.h"

#include "config/Profiles.h"
#include "config/SaveFailureNotice.h"
#include "res/ControlIds.h"
#include "res/Strings.h"

#include <sys/stat.h>

namespace nkmidi {
namespace {

TEST_F(MainWindowTest, ValidSettingsStartEverythingAndTheWindowHidesAfterFiveSeconds) {
    WriteValidSettings();
    Run([this] {
        EXPECT_EQ(view.title, "nkMidi");
        EXPECT_EQ(view.programLine, "nkMidi version 1.3.0");
        EXPECT_EQ(view.libraryLine, "nkCom version 2.0.8.0");
        EXPECT_TRUE(view.visible);
        EXPECT_EQ(target.timers.at(TimerHideWindow), 5000u);
        Timer(TimerHideWindow);
        EXPECT_FALSE(view.visible);
        EXPECT_FALSE(target.timers.count(TimerHideWindow));
    });
    EXPECT_TRUE(dialog.opened.empty());
    EXPECT_EQ(midi.calls, (Log{"enumerate", "apply 0-", "close all"}));
    EXPECT_EQ(network.calls, (Log{"close", "init 1027 127.255.255.255 9871", "close"}));
    EXPECT_EQ(com.calls, (Log{"start at startup", "stop"}));
    ASSERT_FALSE(area.calls.empty());
    EXPECT_EQ(area.calls.back(), "delete");
    // Start-up in its order, then the end: the link library first, the tray icon last. The
    // notification area is followed for the whole run (timer 1036).
    EXPECT_EQ(Steps(), (Log{"view: title nkMidi",   "view: place about icon",
                            "tray: add 130 nkMidi", "timer: set 1036 3000",
                            "tray: default 32774",  "view: versions",
                            "midi: enumerate",      "tray: menu",
                            "midi: apply 0-",       "timer: set 1038 1000",
                            "network: close",       "network: init 1027 127.255.255.255 9871",
                            "tray: menu",           "com: start at startup",
                            "tray: menu",           "timer: set 1025 5000",
                            "view: show",           "timer: kill 1025",
                            "view: hide",           "network: close",
                            "midi: close all",      "com: stop",
                            "timer: kill 1036",     "tray: delete"}));
}

TEST_F(MainWindowTest, FirstStartOpensTheSettingsDialogWithoutComplaintAndCancelEnds) {
    bool loopRan = false;
    Run([&] { loopRan = true; });
    ASSERT_EQ(dialog.opened.size(), 1u);
    EXPECT_FALSE(dialog.opened[0].ValidateOnOpen);
    EXPECT_EQ(dialog.opened[0].VersionLine, "nkMidi 1.3.0 - nkCom 2.0.8.0");
    EXPECT_FALSE(loopRan);
    EXPECT_FALSE(view.visible);
    EXPECT_TRUE(hub->Ended());
    EXPECT_EQ(network.calls, (Log{"close"})); // only the end's close
    EXPECT_EQ(Steps(), (Log{"view: title nkMidi", "view: place about icon", "tray: add 130 nkMidi",
                            "timer: set 1036 3000", "tray: default 32774", "view: versions",
                            "midi: enumerate", "tray: menu", "dialog: open", "dialog: cancel",
                            "tray: menu", "timer: kill 1025", "network: close", "midi: close all",
                            "com: stop", "timer: kill 1036", "tray: delete"}));
}

// Until the settings are valid (the first start's dialog, or a stored invalid setting being
// checked) nothing is forwarded: --status must not answer that all is well.
TEST_F(MainWindowTest, WithoutValidSettingsTheStatusNeedsAttention) {
    for (const bool firstStart : {true, false}) {
        ini.SetText(firstStart ? "" : "[Network]\nBroadcastAddress=10.0.0\n");
        std::string status;
        dialog.answer = [&](SettingsDialogValues&) {
            status = hub->StatusAnswer();
            return false;
        };
        Run();
        EXPECT_EQ(status.substr(0, status.find('\n')), "attention") << status;
        EXPECT_NE(status.find("\nNeeds attention: commands not sent: no valid settings yet\n"),
                  std::string::npos)
            << status;
        EXPECT_EQ(status.find("sending"), std::string::npos) << status;
    }
}

TEST_F(MainWindowTest, AStoredInvalidSettingOpensTheDialogToBeChecked) {
    // The address has three numbers instead of four. That a value is stored at all is what
    // separates this case from a first start.
    ini.SetText("[Network]\nBroadcastAddress=10.0.0\n");
    Run();
    ASSERT_EQ(dialog.opened.size(), 1u);
    EXPECT_TRUE(dialog.opened[0].ValidateOnOpen);
}

TEST_F(MainWindowTest, OkOnTheFirstDialogTakesTheValuesOverSavesAndStarts) {
    dialog.answer = [](SettingsDialogValues& values) {
        values.Values.BroadcastAddress = "127.0.0.255";
        values.Values.Port = 5000;
        return true;
    };
    bool loopRan = false;
    Run([&] {
        loopRan = true;
        EXPECT_TRUE(view.visible);
        EXPECT_EQ(target.timers.at(TimerHideWindow), 5000u);
    });
    EXPECT_TRUE(loopRan);
    EXPECT_TRUE(hub->SettingsReady());
    EXPECT_EQ(network.calls, (Log{"close", "init 1027 127.0.0.255 5000", "close"}));
    EXPECT_NE(ini.Text().find("BroadcastAddress=127.0.0.255"), std::string::npos);
    // After OK: the MIDI inputs, then the COM switches, then the link library, then the
    // window shows for five seconds.
    const Log steps = Steps();
    const auto ok = std::find(steps.begin(), steps.end(), "dialog: ok");
    ASSERT_NE(ok, steps.end());
    EXPECT_EQ(
        (Log(ok, steps.end())),
        (Log{"dialog: ok", "midi: apply --", "timer: set 1038 1000", "com: restart for settings",
             "network: close", "network: init 1027 127.0.0.255 5000", "tray: menu",
             "timer: set 1025 5000", "view: show", "network: close", "midi: close all", "com: stop",
             "timer: kill 1036", "tray: delete"}));
}

TEST_F(MainWindowTest, AboutShowsTheWindowForFiveSecondsAndAClickOrEscapeHidesIt) {
    WriteValidSettings();
    Run([this] {
        // Ends the showing that start-up began, so that the window being visible next can only
        // come from the About command.
        Timer(TimerHideWindow);
        Command(CmdAbout);
        EXPECT_TRUE(view.visible);
        EXPECT_EQ(target.timers.at(TimerHideWindow), 5000u);
        hub->OnLeftButtonDown();
        EXPECT_FALSE(view.visible);
        // Hiding by a click must also drop the running five seconds, or the old timer could cut
        // short a later showing.
        EXPECT_FALSE(target.timers.count(TimerHideWindow));
        Command(CmdAbout);
        // OK only hides the window. It must not end the program, which the check of Ended
        // confirms.
        hub->OnOK();
        EXPECT_FALSE(view.visible);
        EXPECT_FALSE(hub->Ended());
    });
}

// A desktop without a notification area: the window is the only way to reach the program, so
// it stays (a right click opens the menu there) until a tray appears, and the user is told.
TEST_F(MainWindowTest, WithoutANotificationAreaTheWindowStaysUntilATrayAppears) {
    area.addSucceeds = false;
    WriteValidSettings();
    Run([this] {
        ASSERT_FALSE(area.calls.empty());
        EXPECT_EQ(area.calls.front(), "add 130 nkMidi");
        EXPECT_EQ(area.calls[1],
                  "balloon nkMidi|This desktop has no notification area: nkMidi stays in its "
                  "window, where a right click opens its menu, until one appears.|2|10000");
        Timer(TimerHideWindow);
        hub->OnLeftButtonDown();
        hub->OnOK();
        EXPECT_TRUE(view.visible);
        EXPECT_EQ(view.stateText, "nkMidi - port 9871"); // the window tells what the tip would

        area.calls.clear();
        hub->OnContextMenu();
        EXPECT_EQ(area.calls, (Log{"default 32774", "popup"}));

        EXPECT_EQ(target.timers.at(TimerLookForTray), 3000u);
        Timer(TimerLookForTray);
        EXPECT_TRUE(view.visible);
        EXPECT_TRUE(target.timers.count(TimerLookForTray));

        area.addSucceeds = true;
        area.calls.clear();
        Timer(TimerLookForTray);
        EXPECT_EQ(area.calls,
                  (Log{"add 130 nkMidi - port 9871",
                       "balloon nkMidi|nkMidi is now in the notification area.|1|10000"}));
        EXPECT_TRUE(target.timers.count(TimerLookForTray)); // it may go away again
        EXPECT_EQ(view.stateText, "");
        EXPECT_EQ(target.timers.at(TimerHideWindow), 5000u);
        Timer(TimerHideWindow);
        EXPECT_FALSE(view.visible);
    });
}

// A notification area that goes away while the program runs (the panel ended or crashed): the
// program falls back to its window, as at a start without one, with its state there, and moves
// back into the next area that appears.
TEST_F(MainWindowTest, WhenTheNotificationAreaGoesAwayTheWindowStandsInUntilOneIsBack) {
    WriteValidSettings();
    Run([this] {
        Timer(TimerHideWindow);
        EXPECT_FALSE(view.visible);
        Timer(TimerLookForTray); // still there: nothing happens
        EXPECT_FALSE(view.visible);

        area.stillThere = false;
        area.calls.clear();
        Timer(TimerLookForTray);
        EXPECT_EQ(area.calls,
                  (Log{"delete", "balloon nkMidi|This desktop has no notification area: nkMidi "
                                 "stays in its window, where a right click opens its menu, "
                                 "until one appears.|2|10000"}));
        EXPECT_TRUE(view.visible);
        EXPECT_TRUE(tray.IsHidden());
        EXPECT_EQ(view.stateText, "nkMidi - port 9871");
        hub->OnCancel(); // the window is the program now: it stays
        Timer(TimerLookForTray);
        EXPECT_TRUE(view.visible);

        area.stillThere = true;
        area.calls.clear();
        Timer(TimerLookForTray);
        EXPECT_EQ(area.calls,
                  (Log{"add 130 nkMidi - port 9871",
                       "balloon nkMidi|nkMidi is now in the notification area.|1|10000"}));
        EXPECT_EQ(view.stateText, "");
        Timer(TimerHideWindow);
        EXPECT_FALSE(view.visible);
    });
}

// On Windows the first sign is an icon change that the taskbar refuses; a new taskbar
// ("TaskbarCreated") takes the icon back at once.
TEST_F(MainWindowTest, ARefusedIconChangeOfAnAreaThatIsGoneFallsBackAndANewTaskbarTakesItBack) {
    WriteValidSettings();
    Run([this] {
        Timer(TimerHideWindow);
        hub->Forwarder().ForwardMidiEvent(0, "Pedalboard", 0x90, 60, 100);
        area.stillThere = false;
        tray.OnTimer(TimerAnimationFrame);
        EXPECT_TRUE(tray.IsHidden());
        EXPECT_TRUE(view.visible);

        area.stillThere = true;
        area.calls.clear();
        tray.OnTaskbarCreated();
        EXPECT_FALSE(tray.IsHidden());
        EXPECT_EQ(area.calls.front(), "add 132 nkMidi - port 9871"); // the frame it showed
        EXPECT_EQ(view.stateText, "");
    });
}

// A run without a desktop has standard error instead of a tray: nothing to tell, nothing to
// wait for.
TEST_F(MainWindowTest, AHeadlessRunDoesNotLookForANotificationArea) {
    area.addSucceeds = false;
    area.canShowIcons = false;
    WriteValidSettings();
    Run([this] {
        // Goes through all calls, since a balloon could come at any point. Searching with rfind
        // from position 0 matches only at the start of the text, so it works as a prefix test.
        for (const std::string& call : area.calls) {
            EXPECT_EQ(call.rfind("balloon", 0), std::string::npos) << call;
        }
        EXPECT_FALSE(target.timers.count(TimerLookForTray));
    });
}

// Commands that cannot reach the network: the first is told with the system's reason (and that
// they are lost), the link state shows in the tip and the command in the dialog's field is marked,
// and the next command that gets through is told once as well.
TEST_F(MainWindowTest, ALinkThatCannotSendIsToldOnceAndWhenItIsBack) {
    WriteValidSettings();
    Run([this] {
        EXPECT_EQ(area.tip, "nkMidi - port 9871");
        network.routeProblem = "Network is unreachable";
        area.calls.clear();
        CommandForwarder& forwarder = hub->Forwarder();
        EXPECT_EQ(forwarder.ForwardMidiEvent(0, "Pedalboard", 0x90, 60, 100),
                  CommandResult::NoRoute);
        EXPECT_EQ(forwarder.ForwardMidiEvent(0, "Pedalboard", 0x90, 60, 101),
                  CommandResult::NoRoute);
        EXPECT_EQ(area.calls, (Log{"balloon nkMidi|Commands cannot be sent to 127.255.255.255: "
                                   "Network is unreachable. Commands given until the network is "
                                   "back are lost: they are not sent later.|2|10000"}));
        EXPECT_EQ(area.tip, "nkMidi - port 9871\ncommands not sent: Network is unreachable");
        EXPECT_EQ(hub->LastCommandText(), "AUXMIDI/0/144/60/101 (not sent)");

        network.routeProblem.clear();
        area.calls.clear();
        EXPECT_EQ(forwarder.ForwardMidiEvent(0, "Pedalboard", 0x90, 60, 102), CommandResult::Sent);
        EXPECT_EQ(forwarder.ForwardMidiEvent(0, "Pedalboard", 0x90, 60, 103), CommandResult::Sent);
        // The last problem mended: its own balloon is the one that says so.
        EXPECT_EQ(area.calls,
                  (Log{"balloon nkMidi|Commands reach 127.255.255.255 again.|1|10000"}));
        EXPECT_EQ(area.tip, "nkMidi - port 9871");
        EXPECT_EQ(hub->LastCommandText(), "AUXMIDI/0/144/60/103");
    });
}

// The system's watch of the link: an outage that keeps the route (the loopback set down) is told
// at once, without a command and without a route look-up, and its end once; the main window's
// MsgLinkChanged reaches the watch, and the end of the main window stops it.
TEST_F(MainWindowTest, TheLinkWatchTellsAnOutageAtOnceAndItsEndOnce) {
    test::FakeLinkWatch watch;
    WatchedBy(watch);
    network.routeProblem = "never asked while watched";
    Run([&] {
        EXPECT_EQ(watch.watched, (std::vector<std::string>{"127.255.255.255"}));
        area.calls.clear();
        watch.Tell("lo is down");
        const std::string outage =
            FormatString(LoadString(IdsCommandsNotSent), {"127.255.255.255", "lo is down"});
        EXPECT_EQ(area.calls, (Log{"balloon nkMidi|" + outage + "|2|10000"}));
        EXPECT_EQ(area.tip, "nkMidi - port 9871\ncommands not sent: lo is down");
        EXPECT_EQ(hub->Forwarder().ForwardMidiEvent(0, "Pedalboard", 0x90, 60, 100),
                  CommandResult::NoRoute);
        area.calls.clear();
        watch.Tell("");
        watch.Tell("");
        EXPECT_EQ(area.calls,
                  (Log{"balloon nkMidi|" +
                       FormatString(LoadString(IdsCommandsSentAgain), {"127.255.255.255"}) +
                       "|1|10000"}));
        EXPECT_EQ(area.tip, "nkMidi - port 9871");
        EXPECT_EQ(hub->Forwarder().ForwardMidiEvent(0, "Pedalboard", 0x90, 60, 101),
                  CommandResult::Sent);
        hub->HandleMessage(MsgLinkChanged, 0, 0);
        EXPECT_EQ(watch.notified, 1);
    });
    EXPECT_GE(watch.stops, 1);
    hub.reset(); // before the watch it was built on
}

// While the link stays down, a new reason from the watch (the interface down, then its address
// gone) replaces the old one in the tip and in what --status and the monitor read; the outage
// is not told again.
TEST_F(MainWindowTest, AnOutageThatChangesItsReasonShowsTheNewOneAndIsToldOnce) {
    test::FakeLinkWatch watch;
    WatchedBy(watch);
    Run([&] {
        area.calls.clear();
        watch.Tell("lo is down");
        watch.Tell("lo has no IPv4 address");
        EXPECT_EQ(std::count_if(area.calls.begin(), area.calls.end(),
                                [](const std::string& call) { return call.find("balloon") == 0; }),
                  1);
        EXPECT_EQ(area.tip, "nkMidi - port 9871\ncommands not sent: lo has no IPv4 address");
        ASSERT_EQ(hub->Attention().Problems().size(), 1u);
        EXPECT_EQ(hub->Attention().Problems()[0].Text, "commands not sent: lo has no IPv4 address");
    });
    hub.reset(); // before the watch it was built on
}

// Where no watch tells (a host name), the route look-up of each command while it fails gives the
// reason; a new one replaces the old in the tip, and the outage is still told once.
TEST_F(MainWindowTest, ARouteFailureThatChangesItsReasonShowsTheNewOneAndIsToldOnce) {
    WriteValidSettings();
    Run([this] {
        area.calls.clear();
        network.routeProblem = "Network is unreachable";
        CommandForwarder& forwarder = hub->Forwarder();
        forwarder.ForwardMidiEvent(0, "Pedalboard", 0x90, 60, 100);
        network.routeProblem = "No route to host";
        forwarder.ForwardMidiEvent(0, "Pedalboard", 0x90, 60, 101);
        EXPECT_EQ(std::count_if(area.calls.begin(), area.calls.end(),
                                [](const std::string& call) { return call.find("balloon") == 0; }),
                  1);
        EXPECT_EQ(area.tip, "nkMidi - port 9871\ncommands not sent: No route to host");
    });
}

// A port whose socket cannot be opened: the link library is not started, one box names the
// port and the reason, the tip says that commands are not sent, and every command is marked.
TEST_F(MainWindowTest, ASocketThatCannotBeOpenedIsToldOnceAndStopsTheCommands) {
    WriteValidSettings();
    network.socketProblem = "another program holds it";
    Run([this] {
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].icon, MessageBoxIcon::Error);
        EXPECT_EQ(boxes.shown[0].text, "The UDP port 9871 could not be opened: another program "
                                       "holds it.\nCommands are not sent: choose another port in "
                                       "the settings.");
        EXPECT_EQ(area.tip, "nkMidi - port 9871\ncommands not sent: UDP port 9871 not open");
        network.calls.clear();
        EXPECT_EQ(hub->Forwarder().ForwardMidiEvent(1, "Pedalboard", 0x90, 60, 100),
                  CommandResult::NoSocket);
        EXPECT_TRUE(network.calls.empty()); // nothing handed to the library
        EXPECT_EQ(hub->LastCommandText(), "AUXMIDI/1/144/60/100 (not sent)");

        hub->RestartNetwork(); // the same problem again is not told again
        EXPECT_EQ(boxes.shown.size(), 1u);
        network.socketProblem.clear();
        hub->RestartNetwork();
        EXPECT_EQ(area.tip, "nkMidi - port 9871");
        EXPECT_EQ(hub->Forwarder().ForwardMidiEvent(1, "Pedalboard", 0x90, 60, 100),
                  CommandResult::Sent);
    });
}

TEST_F(MainWindowTest, ActivityTurnsTheKnobUntilFiveSecondsAfterTheLastEvent) {
    WriteValidSettings();
    Run([this] {
        hub->Forwarder().ForwardMidiEvent(0, "Pedalboard", 0x90, 60, 100);
        EXPECT_NE(tray.AnimationTimer(), 0u);
        EXPECT_EQ(target.timers.at(TimerActivity), 5000u);
        tray.OnTimer(TimerAnimationFrame);
        // restarts the five seconds, keeps the animation
        hub->Forwarder().ForwardMidiEvent(0, "Pedalboard", 0x90, 60, 101);
        EXPECT_EQ(target.timers.at(TimerActivity), 5000u);
        Timer(TimerActivity);
        EXPECT_EQ(tray.AnimationTimer(), 0u);
        EXPECT_FALSE(target.timers.count(TimerActivity));
        EXPECT_EQ(tray.CurrentIcon(), IconProgram);
    });
}

TEST_F(MainWindowTest, ExitAndRestartWhileTheSettingsDialogIsOpenCancelIt) {
    WriteValidSettings();
    // A made-up handle that the test only stores and compares.
    const auto dialogWindow = reinterpret_cast<WindowHandle>(0x2000);
    // The answer runs while the dialog counts as open, so the commands in it arrive in the middle
    // of the outer Settings command, as they would in a modal dialog's own loop.
    dialog.answer = [&](SettingsDialogValues&) {
        hub->SettingsDialogWindow = dialogWindow;
        // The handle must also count as a live window, or the cancel would not be posted to it.
        target.liveWindows.push_back(dialogWindow);
        Command(CmdSettings); // a second Settings command only brings it to the front
        Command(CmdRestart);
        // Plays the outcome of the posted cancel, which the fake dialog does not receive itself.
        return false;
    };
    Run([this] { Command(CmdSettings); });
    EXPECT_EQ(dialog.opened.size(), 1u);
    EXPECT_EQ(dialog.broughtToFront, 1);
    EXPECT_TRUE(restartRequested);
    EXPECT_TRUE(loop.ended);
    ASSERT_FALSE(target.posted.empty());
    // The dialog is asked to end by the same command its Cancel button sends, so it closes along
    // its normal path.
    EXPECT_EQ(target.posted.back().window, dialogWindow);
    EXPECT_EQ(target.posted.back().message, WmCommand);
    EXPECT_EQ(target.posted.back().wParam, static_cast<std::uintptr_t>(IdcCancel));
    // The handle is cleared once the dialog is gone, so that later messages are not aimed at a
    // closed window.
    EXPECT_EQ(hub->SettingsDialogWindow, nullptr);
}

// Exit is handled while the dialog is open, and the user's OK arrives before the cancel that
// Exit posted: the values the user confirmed are taken over and saved, and nothing is started
// for a program that is ending.
TEST_F(MainWindowTest, AnOkThatArrivesAfterExitIsTakenOverAndSaved) {
    WriteValidSettings();
    dialog.answer = [&](SettingsDialogValues& values) {
        Command(CmdExit);
        values.Values.Port = 5000;
        values.Values.TextCmd = "PEDALS";
        return true;
    };
    Run([this] { Command(CmdSettings); });
    EXPECT_TRUE(loop.ended);
    EXPECT_EQ(hub->LiveSettings().Port, 5000);
    EXPECT_NE(ini.Text().find("Port=5000"), std::string::npos) << ini.Text();
    EXPECT_NE(ini.Text().find("TextCmd=PEDALS"), std::string::npos) << ini.Text();
    // Port 5000 is missing here: the only init is the one from start-up, although the new port was
    // taken over and saved.
    EXPECT_EQ(network.calls, (Log{"close", "init 1027 127.255.255.255 9871", "close"}));
    EXPECT_EQ(com.calls, (Log{"start at startup", "stop"}));
}

// With a settings file its owner made read-only, the save that the program makes by itself
// (a start profile applied) is told once, and every save that the operator asks for (OK in the
// settings dialog, a profile chosen from the tray menu) is told each time it fails.
TEST_F(MainWindowTest, EverySaveTheOperatorAsksForIsToldWhenItFails) {
    WriteValidSettings();
    ini.Ini().WriteIniString(ProfileSectionName(1), IniProfileName, "Studio");
    ini.Ini().WriteIniString(ProfileSectionName(1), IniProfileBroadcastAddress, "127.0.0.1");
    ini.MakeReadOnlyTellingFailuresIn(boxes);
    const std::string before = ini.Text();
    hub->StartProfile = "Studio";
    dialog.answer = [](SettingsDialogValues&) { return true; };
    Run([this] {
        Command(CmdSettings);
        Command(CmdSettings);
        Command(CmdFirstProfile);
    });
    const std::string failed = SaveFailureText(ini.Path(), "the file is read-only");
    std::size_t told = 0;
    for (const auto& box : boxes.shown) {
        told += box.text == failed ? 1 : 0;
    }
    EXPECT_EQ(told, 4u); // the start profile's save once, each OK, the tray choice
    EXPECT_EQ(ini.Text(), before);
}

TEST_F(MainWindowTest, TheMenuIsGreyedWhileTheSettingsDialogIsOpen) {
    WriteValidSettings();
    // Profile 2 repeats the values of the current settings under another name, which is why its
    // entry gets the tick.
    ini.SetText(ini.Text() + "[Profile2]\nName=Studio\nBroadcastAddress=127.255.255.255\n"
                             "Port=9871\nApplicationId=MIDI\nTextCmd=AUXMIDI\nDestination=\n");
    Run([this] {
        area.calls.clear();
        dialog.answer = [this](SettingsDialogValues&) {
            EXPECT_TRUE(hub->SettingsDialogOpen());
            return false;
        };
        Command(CmdSettings);
    });
    const Log& calls = area.calls;
    auto has = [&](const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    };
    EXPECT_TRUE(has("grey 32773"));
    EXPECT_TRUE(has("grey 32774"));
    EXPECT_TRUE(has("grey 33002"));
    // Profile 3 is not stored, so its entry falls back to a numbered name.
    EXPECT_TRUE(has("text 33003 Profile 3"));
    EXPECT_TRUE(has("text 33002 Studio"));
    EXPECT_TRUE(has("check 33002")); // its values equal the current settings
    // After the dialog the entries are enabled again.
    const auto grey = std::find(calls.begin(), calls.end(), "grey 32774");
    // The search begins at the grey entry, so only a later enable counts. If the entry was never
    // greyed, it begins at the end and the check fails.
    EXPECT_NE(std::find(grey, calls.end(), "enable 32774"), calls.end());
}

// The modal windows' loops deliver the tray's commands under the handler that opened them: the
// COM port dialog of the start, the box of a profile with a bad value, the usage text. None of
// them opens a second window, and the menu shows it.
TEST_F(MainWindowTest, WhileAModalWindowIsOpenTheMenuOpensNoOther) {
    struct Case {
        const char* what;
        // Gives the modal window what its loop delivers; the command that opens it, or 0 for
        // one that the start opens.
        std::function<void(std::function<void()>)> arm;
        int command;
    };
    const Case cases[] = {
        {"the COM port dialog at start-up",
         [this](std::function<void()> whileOpen) { com.whileStarting = std::move(whileOpen); }, 0},
        {"the box of a bad profile",
         [this](std::function<void()> whileOpen) { boxes.whileShown = std::move(whileOpen); },
         CmdFirstProfile + 2},
        {"the usage text",
         [this](std::function<void()> whileOpen) { usageWhileShown = std::move(whileOpen); },
         CmdCommandLineArguments},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hub.reset();
        SetUp();
        WriteValidSettings(true);
        ini.SetText(ini.Text() + "[Profile2]\nName=Studio\nBroadcastAddress=127.255.255.255\n"
                                 "Port=9871\nApplicationId=MIDI\nTextCmd=AUXMIDI\n"
                                 "[Profile3]\nName=Broken\nBroadcastAddress=10.0.0\n");
        bool ranUnderModal = false;
        auto underModal = [&] {
            ranUnderModal = true;
            EXPECT_TRUE(hub->ModalOpen());
            for (int command : {CmdSettings, CmdAbout, CmdFirstProfile + 1}) {
                EXPECT_EQ(area.LastOf(command), "grey " + std::to_string(command));
            }
            view.visible = false;
            const int usage = usageShown;
            const std::size_t networkCalls = network.calls.size();
            for (int command :
                 {CmdSettings, CmdAbout, CmdFirstProfile + 1, CmdCommandLineArguments}) {
                Command(command);
            }
            EXPECT_TRUE(dialog.opened.empty());
            EXPECT_FALSE(view.visible);
            EXPECT_EQ(usageShown, usage);
            EXPECT_EQ(network.calls.size(), networkCalls); // no profile was applied
        };
        c.arm(underModal);
        Run([&] {
            if (c.command != 0) {
                Command(c.command);
            }
        });
        EXPECT_TRUE(ranUnderModal);
        EXPECT_FALSE(hub->ModalOpen());
        EXPECT_EQ(area.LastOf(CmdSettings), "enable " + std::to_string(CmdSettings));
    }
}

TEST_F(MainWindowTest, ExitUnderAModalWindowStillEndsTheProgram) {
    WriteValidSettings(true);
    com.whileStarting = [this] { Command(CmdExit); };
    Run();
    EXPECT_TRUE(hub->Ended());
    EXPECT_TRUE(loop.ended);
}

TEST_F(MainWindowTest, ComSwitchesStartWithValidSettingsAndAfterOk) {
    WriteValidSettings(true);
    Run([this] {
        // OK without a changed value still restarts the COM switches.
        dialog.answer = [](SettingsDialogValues&) { return true; };
        Command(CmdSettings);
    });
    EXPECT_EQ(com.calls, (Log{"start at startup", "restart for settings", "stop"}));
}

TEST_F(MainWindowTest, BalloonsAreFormattedFromTheStringTable) {
    hub->ShowBalloon(124, "COM3", BalloonKind::Warning);
    // The window is not run in this test, so no start-up calls stand before the balloon.
    ASSERT_EQ(area.calls.size(), 1u);
    EXPECT_EQ(area.calls[0], "balloon nkMidi|COM3 was lost (unplugged?): the COM port switches "
                             "are stopped, and the pressed inputs are released.\nThey start "
                             "again when it is plugged back in.|2|10000");
}

TEST_F(MainWindowTest, PrivateMessagesReachTheirHandlers) {
    WriteValidSettings();
    Run([this] {
        EXPECT_EQ(hub->HandleMessage(MsgNetworkMessage, 0, 0), 0);
        hub->HandleMessage(MsgMidiData, 1, 0);
        hub->HandleMessage(MsgMidiInputClosed, 4, 0);
        // The first number is the switch and the second its state, so 2 and 1 are recorded as
        // "switch 2 on".
        hub->HandleMessage(MsgComSwitchChange, 2, 1);
        hub->HandleMessage(MsgComPortLost, 0, 0);
        Command(CmdCommandLineArguments);
    });
    // Entries 0 and 1 are start-up's "enumerate" and "apply". The COM list has one start-up entry,
    // so its checks begin at 1.
    EXPECT_EQ(midi.calls[2], "drain 1");
    EXPECT_EQ(midi.calls[3], "closed 4");
    EXPECT_EQ(com.calls[1], "switch 2 on");
    EXPECT_EQ(com.calls[2], "lost");
    EXPECT_EQ(usageShown, 1);
}

// The tray's Profiles menu posts commands 33001 to 33008; each loads its own profile, restarts
// the link library with it and ticks its entry.
TEST_F(MainWindowTest, ProfileCommandsLoadProfilesOneToEight) {
    WriteValidSettings();
    std::string profiles;
    for (int n = 1; n <= 8; ++n) {
        profiles += "[Profile" + std::to_string(n) + "]\nName=P" + std::to_string(n) +
                    "\nBroadcastAddress=127.255.255.255\nPort=" + std::to_string(9000 + n) +
                    "\nApplicationId=MIDI\nTextCmd=AUXMIDI\nDestination=\n";
    }
    ini.SetText(ini.Text() + profiles);
    const struct {
        int command;
        int port;
        const char* tick;
    } cases[] = {{33001, 9001, "check 33001"}, {33002, 9002, "check 33002"},
                 {33003, 9003, "check 33003"}, {33004, 9004, "check 33004"},
                 {33005, 9005, "check 33005"}, {33006, 9006, "check 33006"},
                 {33007, 9007, "check 33007"}, {33008, 9008, "check 33008"}};
    Run([&] {
        for (const auto& c : cases) {
            area.calls.clear();
            Command(c.command);
            EXPECT_EQ(hub->LiveSettings().Port, c.port) << c.command;
            ASSERT_FALSE(network.calls.empty());
            EXPECT_EQ(network.calls.back(), "init 1027 127.255.255.255 " + std::to_string(c.port));
            EXPECT_NE(std::find(area.calls.begin(), area.calls.end(), c.tick), area.calls.end())
                << c.command;
        }
    });
}

TEST_F(MainWindowTest, CommandTextReachesAnOpenSettingsDialogOnly) {
    WriteValidSettings();
    Run([this] {
        CommandForwarder& forwarder = hub->Forwarder();
        forwarder.ForwardMidiEvent(1, "Pedalboard", 0x90, 60, 100);
        EXPECT_EQ(hub->LastCommandText(), "AUXMIDI/1/144/60/100");
        EXPECT_TRUE(target.posted.empty());
        const auto dialogWindow = reinterpret_cast<WindowHandle>(0x2000);
        hub->SettingsDialogWindow = dialogWindow;
        forwarder.ForwardMidiEvent(1, "Pedalboard", 0x90, 60, 101);
        EXPECT_TRUE(target.posted.empty()); // not a live window
        target.liveWindows.push_back(dialogWindow);
        forwarder.ForwardMidiEvent(1, "Pedalboard", 0x90, 60, 102);
        ASSERT_EQ(target.posted.size(), 1u);
        EXPECT_EQ(target.posted[0].message, MsgCommandTextChanged);
        EXPECT_EQ(target.posted[0].lParam, 1);
    });
}

// "Monitor..." opens the monitor, also for another start; what the monitor reads and sends
// again comes through the main window.
TEST_F(MainWindowTest, MonitorOpensFromTheMenuAndReadsTheSwitchLines) {
    struct CountingMonitor : MonitorWindow {
        int opened = 0;
        void Open() override { ++opened; }
        bool IsOpen() const override { return opened > 0; }
    } monitor;
    hub->AttachMonitor(monitor);
    WriteValidSettings();
    midi.slots[0] = {}; // the selected slot waits for its device
    Run([&] {
        Command(CmdMonitor);
        Command(CmdMonitor);
        EXPECT_EQ(monitor.opened, 2);
        MonitorSource& source = hub->Monitoring();
        com.lines = ComLineStates{false, false, true, false};
        EXPECT_EQ(source.TakeLineStates(), com.lines);
        source.WatchLines(true);
        source.WatchLines(false);
        EXPECT_EQ(Log(com.calls.end() - 2, com.calls.end()),
                  (Log{"watch lines", "stop watching lines"}));

        // The state lines are those of --status.
        EXPECT_EQ(source.StateLines(), (Log{"Dev 0: (no name), waiting", "COM port: off",
                                            "Network: 127.255.255.255:9871, sending",
                                            "Needs attention: selected device (Dev 0) waiting"}));
        // Send again goes through the forwarder and is recorded as resent.
        hub->Forwarder().ForwardMidiEvent(0, "Pedalboard", 0x90, 60, 100);
        network.calls.clear();
        EXPECT_TRUE(source.ResendEvent(1));
        EXPECT_FALSE(source.ResendEvent(7));
        ASSERT_EQ(network.calls.size(), 1u);
        EXPECT_NE(network.calls[0].find("AUXMIDI/0/144/60/100"), std::string::npos);
        ASSERT_EQ(source.Events().LastNumber(), 2u);
        EXPECT_EQ(source.Events().Find(2)->Result, CommandResult::Resent);

        // Another start brings up the monitor of a program that runs with its settings.
        target.posted.clear();
        hub->ComeForward();
        ASSERT_EQ(target.posted.size(), 1u);
        EXPECT_EQ(target.posted[0].message, WmCommand);
        EXPECT_EQ(target.posted[0].wParam, static_cast<std::uintptr_t>(CmdMonitor));
    });
}

// Each problem shows the warning icon and its line in the tip until it is mended; when the
// last one is mended the icon and the tip return and one balloon says so.
TEST_F(MainWindowTest, WhatNeedsAttentionStaysInTheIconAndTipUntilItIsMended) {
    struct Case {
        const char* line;
        std::function<void()> raise;
        std::function<void()> mend;
    };
    const auto slot = [this](bool open, bool lost) {
        midi.slots[0] = DeviceSlotState{std::nullopt, lost, "Pedalboard", !open && !lost, open};
    };
    const auto port = [this](ComPortProblem problem) { com.portProblem = problem; };
    const auto mute = [this](bool applied) {
        hub->HandleMessage(MsgMuteResult, applied ? 1 : 0, 0);
    };
    const Case cases[] = {
        {"Pedalboard (Dev 0) waiting", [&] { slot(false, false); }, [&] { slot(true, false); }},
        {"Pedalboard (Dev 0) lost", [&] { slot(false, true); }, [&] { slot(true, false); }},
        {"JACK server not running", [this] { midi.systemProblem = IdsJackServerStopped; },
         [this] { midi.systemProblem = 0; }},
        {"ALSA sequencer not available", [this] { midi.systemProblem = IdsNoAlsaSequencer; },
         [this] { midi.systemProblem = 0; }},
        {"COM3 missing", [&] { port(ComPortProblem::Missing); },
         [&] { port(ComPortProblem::None); }},
        {"COM3 lost", [&] { port(ComPortProblem::Lost); }, [&] { port(ComPortProblem::None); }},
        {"COM3 refused", [&] { port(ComPortProblem::Refused); },
         [&] { port(ComPortProblem::None); }},
        {"COM3 has no modem-status lines", [&] { port(ComPortProblem::NoModemLines); },
         [&] { port(ComPortProblem::None); }},
        {"audio mute failed", [&] { mute(false); }, [&] { mute(true); }},
    };
    WriteValidSettings(true);
    Run([&] {
        EXPECT_EQ(tray.CurrentIcon(), IconProgram);
        for (const Case& c : cases) {
            area.calls.clear();
            c.raise();
            Timer(TimerRescan); // a rescan, like every event that may change the state
            EXPECT_EQ(tray.CurrentIcon(), IconProgramWarning) << c.line;
            EXPECT_EQ(area.tip, std::string("nkMidi - port 9871\n") + c.line);
            EXPECT_EQ(hub->Attention().Problems().size(), 1u) << c.line;
            c.mend();
            Timer(TimerRescan);
            EXPECT_EQ(tray.CurrentIcon(), IconProgram) << c.line;
            EXPECT_EQ(area.tip, "nkMidi - port 9871") << c.line;
            EXPECT_TRUE(hub->Attention().AllWell());
            EXPECT_EQ(std::count(area.calls.begin(), area.calls.end(),
                                 "balloon nkMidi|All is well again: nothing needs attention.|1|"
                                 "10000"),
                      1)
                << c.line;
        }

        // Several at once: the warning stays until the last is mended, which alone is told.
        slot(false, true);
        port(ComPortProblem::Lost);
        Timer(TimerRescan);
        EXPECT_EQ(area.tip, "nkMidi - port 9871\nCOM3 lost\nPedalboard (Dev 0) lost");
        area.calls.clear();
        slot(true, false);
        Timer(TimerRescan);
        EXPECT_EQ(tray.CurrentIcon(), IconProgramWarning);
        EXPECT_EQ(area.tip, "nkMidi - port 9871\nCOM3 lost");
        port(ComPortProblem::None);
        Timer(TimerRescan);
        EXPECT_EQ(tray.CurrentIcon(), IconProgram);
        EXPECT_EQ(std::count_if(area.calls.begin(), area.calls.end(),
                                [](const std::string& call) { return call.find("balloon") == 0; }),
                  1);
    });
}

// A mute that fails at once, within the switch's own event (the sound server's queue is full),
// shows in the icon and the tip as soon as the event is handled, not only at the next rescan.
TEST_F(MainWindowTest, AMuteThatFailsWithItsSwitchEventShowsAtOnce) {
    WriteValidSettings(true);
    Run([this] {
        ASSERT_EQ(tray.CurrentIcon(), IconProgram);
        com.onSwitch = [this] { com.muteFailed = true; };
        const SwitchEvent press{ComLineCts, true};
        hub->HandleMessage(MsgComSwitchChange, SwitchEventWParam(press), SwitchEventLParam(press));
        EXPECT_EQ(tray.CurrentIcon(), IconProgramWarning);
        EXPECT_EQ(area.tip, "nkMidi - port 9871\naudio mute failed");
    });
}

// Apply takes the settings and applies the selection without a new link: a lost controller
// that the new selection leaves out needs attention no more, at once.
TEST_F(MainWindowTest, ASelectionThatLeavesOutALostControllerMendsItAtOnce) {
    WriteValidSettings(true);
    Run([this] {
        midi.slots[0] = DeviceSlotState{std::nullopt, true, "Pedalboard", false, false};
        Timer(TimerRescan);
        ASSERT_EQ(tray.CurrentIcon(), IconProgramWarning);
        Settings chosen = hub->LiveSettings();
        chosen.Devices[0] = false;
        hub->TakeSettings(chosen);
        hub->ApplyMidiSelection();
        EXPECT_EQ(tray.CurrentIcon(), IconProgram);
        EXPECT_EQ(area.tip, "nkMidi - port 9871");
    });
}

// After the start, one balloon names what the settings select and is not there.
TEST_F(MainWindowTest, TheStartTellsWhatItWaitsFor) {
    WriteValidSettings(true);
    midi.slots[0] = DeviceSlotState{std::nullopt, false, "Pedalboard", true, false};
    com.portProblem = ComPortProblem::Missing;
    Run([this] {
        EXPECT_EQ(target.timers.at(TimerTellAwaited), 1000u);
        area.calls.clear();
        Timer(TimerTellAwaited);
        EXPECT_EQ(area.calls,
                  (Log{"balloon nkMidi|Waiting for: Pedalboard (Dev 0), COM3|2|10000"}));
        EXPECT_FALSE(target.timers.count(TimerTellAwaited));

        // With everything there, nothing is told.
        midi.slots[0].Open = true;
        midi.slots[0].Awaited = false;
        com.portProblem = ComPortProblem::None;
        area.calls.clear();
        Timer(TimerTellAwaited);
        EXPECT_TRUE(area.calls.empty());
    });
}

} // namespace
} // namespace nkmidi
