// A main window built on fakes, with an ini file of its own, for the hub's tests.
#pragma once

#include "MainWindowRig.h"

#include "app/CnkMidiDlg.h"
#include "base/WindowMessages.h"
#include "config/SettingsStore.h"

#include <gtest/gtest.h>

namespace nkmidi {

using testing::Log;

class MainWindowTest : public ::testing::Test, protected test::MainWindowRig {
protected:
    testing::FakeTarget target;
    testing::FakeMidi midi;
    testing::FakeCom com;
    bool restartRequested = false;
    int usageShown = 0;
    // What the usage box's modal loop delivers while it waits, once.
    std::function<void()> usageWhileShown;
    std::unique_ptr<CnkMidiDlg> hub;

    void SetUp() override {
        target.journal = target.postJournal = &journal;
        midi.journal = com.journal = &journal;
        hub = std::make_unique<CnkMidiDlg>(Parts(
            target,
            [this] {
                ++usageShown;
                if (usageWhileShown) {
                    std::exchange(usageWhileShown, nullptr)();
                }
            },
            [this] { restartRequested = true; }));
        hub->AttachSubsystems(midi, com, dialog);
    }

    // The main window again, built on the link watch, with valid settings.
    void WatchedBy(LinkWatch& watch) {
        MainWindowParts parts = Parts(target);
        parts.Watch = &watch;
        hub = std::make_unique<CnkMidiDlg>(std::move(parts));
        hub->AttachSubsystems(midi, com, dialog);
        WriteValidSettings();
    }

    void WriteValidSettings(bool comEnable = false) {
        Settings settings;
        settings.BroadcastAddress = "127.255.255.255";
        settings.Port = 9871;
        settings.Devices = {true, false, false, false, false};
        settings.ComEnable = comEnable;
        settings.Com.ComPort = "COM3";
        SaveSettings(ini.Ini(), settings);
    }

    // Runs the main window; during its run the test does what body says.
    void Run(std::function<void()> body = {}) { RunModal(*hub, std::move(body)); }

    // The journal with each run of tray menu updates (texts, greying, checks) as one "tray: menu".
    Log Steps() const {
        Log steps;
        for (const std::string& entry : journal) {
            const bool menu =
                entry.starts_with("tray: text ") || entry.starts_with("tray: grey ") ||
                entry.starts_with("tray: enable ") || entry.starts_with("tray: check ") ||
                entry.starts_with("tray: uncheck ");
            if (!menu) {
                steps.push_back(entry);
            } else if (steps.empty() || steps.back() != "tray: menu") {
                steps.push_back("tray: menu");
            }
        }
        return steps;
    }

    void Timer(unsigned id) { hub->HandleMessage(WmTimer, id, 0); }
    void Command(int command) { hub->HandleMessage(WmCommand, command, 0); }
};

} // namespace nkmidi
