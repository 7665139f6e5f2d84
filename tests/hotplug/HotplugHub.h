// A real main window for the hot-plug tests: its target is a message window of the nkMessaging
// layer, so that what the MIDI service's threads and the device-node watcher post reaches it on
// the test's thread, but its timers are only recorded, so that the test lets timer 1035 expire
// itself instead of waiting for it. The MIDI and COM parts are fakes unless a test binds the
// program's own.
#pragma once

#include "DispatchUntil.h"
#include "MainWindowRig.h"
#include "app/CnkMidiDlg.h"
#include "base/WindowMessages.h"
#include "base/linux/MessageTargetWindow.h"
#include "config/SettingsStore.h"
#include "res/Strings.h"

#include <Messaging.h>

#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nkmidi::test {

// The real message window of Linux with timers a test reads instead of waiting for.
using ControlledClockTarget = nkmidi::testing::RecordedTimers<MessageTargetWindow>;

class HotplugHub : public MainWindowRig {
public:
    // A maker gives the part the main window drives; the pointer owns whatever holds the part.
    using MidiMaker = std::function<std::shared_ptr<MidiDevices>(CnkMidiDlg&)>;
    using ComMaker = std::function<std::shared_ptr<ComSwitches>(CnkMidiDlg&)>;

    std::map<unsigned, int> received; // messages that reached the window, by number
    ControlledClockTarget target{[this](unsigned m, nkmsg::WParam w, nkmsg::LParam l) {
        ++received[m];
        return hub ? hub->HandleMessage(m, w, l) : 0;
    }};
    std::shared_ptr<MidiDevices> midi = std::make_shared<testing::FakeMidi>();
    std::shared_ptr<ComSwitches> com = std::make_shared<testing::FakeCom>();
    std::unique_ptr<CnkMidiDlg> hub;

    // Valid settings that send to the loopback broadcast address as MIDI to RUN1.
    static Settings ValidSettings() {
        Settings settings;
        settings.BroadcastAddress = "127.255.255.255";
        settings.Port = 9871;
        settings.ApplicationId = "MIDI";
        settings.Destination = "RUN1";
        settings.TextCmd = "AUXMIDI";
        return settings;
    }
    void WriteValidSettings(bool comEnable) {
        Settings settings = ValidSettings();
        settings.ComEnable = comEnable;
        settings.Com.ComPort = "COM3";
        SaveSettings(ini.Ini(), settings);
    }

    // Builds the main window, then the parts that need it.
    void Build(const MidiMaker& makeMidi = {}, const ComMaker& makeCom = {}) {
        hub = std::make_unique<CnkMidiDlg>(Parts(target));
        if (makeMidi) {
            midi = makeMidi(*hub);
        }
        if (makeCom) {
            com = makeCom(*hub);
        }
        hub->AttachSubsystems(*midi, *com, dialog);
    }

    ~HotplugHub() {
        // The parts go before the window whose handle they post to.
        hub.reset();
        midi.reset();
        com.reset();
    }

    // Runs the main window; during its run the test does what body says.
    void Run(std::function<void()> body) { RunModal(*hub, std::move(body)); }

    bool RescanPending() const { return target.timers.contains(TimerRescan); }
    // Timer 1035 expires now, as its window would see it after its time.
    void FireRescanTimer() {
        ASSERT_TRUE(RescanPending());
        hub->HandleMessage(WmTimer, TimerRescan, 0);
    }

    // The texts of the balloons shown so far.
    std::vector<std::string> Balloons() const {
        std::vector<std::string> texts;
        for (const auto& call : area.calls) {
            if (call.rfind("balloon ", 0) == 0) {
                const auto start = call.find('|') + 1;
                texts.push_back(call.substr(start, call.find('|', start) - start));
            }
        }
        return texts;
    }
    int BalloonCount(int stringId, std::string_view name) const {
        const auto texts = Balloons();
        const std::string text = FormatString(LoadString(stringId), {name});
        return static_cast<int>(std::count(texts.begin(), texts.end(), text));
    }
    // The messages handed to the link library.
    std::vector<std::string> Sent() const {
        std::vector<std::string> sent;
        for (const auto& call : network.calls) {
            if (call.rfind("send ", 0) == 0) {
                sent.push_back(call.substr(5));
            }
        }
        return sent;
    }
};

} // namespace nkmidi::test
