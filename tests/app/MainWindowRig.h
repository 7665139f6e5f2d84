// The fakes a real main window is built on, with an ini file of its own. The target the window
// posts to, its MIDI and COM parts and the window itself belong to the test, which declares
// them after these, so that the window goes before the parts it was built on.
#pragma once

#include "ConfigFakes.h"
#include "IniFixture.h"
#include "MainWindowFakes.h"
#include "TrayFakes.h"

#include "app/CnkMidiDlg.h"

#include <functional>
#include <string>
#include <utility>

namespace nkmidi::test {

struct MainWindowRig {
    // The steps of the window in their order, as its fakes saw them ("network: close").
    testing::Log journal;
    IniFixture ini;
    FakeMessageBoxes boxes;
    testing::FakeView view;
    testing::RecordingArea area;
    testing::ManualTimers trayTimers;
    CSystemTray tray{area, trayTimers};
    testing::FakeNetwork network;
    testing::FakeLoop loop;
    testing::FakeSettingsDialog dialog;

    MainWindowRig() {
        for (testing::CallRecorder* fake :
             std::initializer_list<testing::CallRecorder*>{&view, &area, &network, &dialog}) {
            fake->journal = &journal;
        }
    }

    // The parts of a main window that posts to target, with link library 2.0.8.0.
    MainWindowParts Parts(
        MessageTarget& target, std::function<void()> showUsage = [] {},
        std::function<void()> requestRestart = [] {}) {
        return {ini.Ini(),
                boxes,
                view,
                target,
                tray,
                network,
                loop,
                [] { return std::string("2.0.8.0"); },
                std::move(showUsage),
                std::move(requestRestart)};
    }

    // Runs the main window; during its run the test does what body says.
    void RunModal(CnkMidiDlg& window, std::function<void()> body) {
        loop.whileRunning = std::move(body);
        window.RunModal();
    }
};

} // namespace nkmidi::test
