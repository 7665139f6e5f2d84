// Fakes of what the main window drives: its view, message target, link library, modal loop,
// settings dialog and the MIDI and COM subsystems. Each records what it was asked.
#pragma once

#include "app/CnkMidiDlg.h"
#include "app/MainWindowView.h"
#include "app/ModalLoop.h"
#include "link/LinkLibrary.h"
#include "midi/MidiDevices.h"
#include "settings/SettingsDialogRunner.h"
#include "switches/ComSwitches.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace nkmidi::testing {

using Log = std::vector<std::string>;

// Texts are copied into own strings, since a string_view may point at characters that are gone
// once the call returns. IsVisible reads the same flag that Show and Hide write, so a test can
// also set visible itself to choose the starting state.
class FakeView : public MainWindowView {
public:
    bool visible = false;
    std::string title, programLine, libraryLine;
    void SetTitle(std::string_view t) override { title = t; }
    void ShowVersions(std::string_view p, std::string_view l) override {
        programLine = p;
        libraryLine = l;
    }
    void PlaceAboutIcon() override {}
    void Show() override { visible = true; }
    void Hide() override { visible = false; }
    bool IsVisible() const override { return visible; }
    void BringToForeground() override {}
};

// Holds raw values only: a pointer passed in wParam or lParam is kept as a number, and what it
// points at is neither copied nor kept alive.
struct Posted {
    WindowHandle window;
    unsigned message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};

// Window timers that only record what is set, so that a test reads them instead of waiting.
template <typename Target> class RecordedTimers : public Target {
public:
    using Target::Target;
    // One entry per id, so setting a running timer again replaces its period: SetTimer(1, 500) and
    // then SetTimer(1, 200) leave just 1 -> 200.
    std::map<unsigned, unsigned> timers; // id -> milliseconds
    bool SetTimer(unsigned id, unsigned milliseconds) override {
        timers[id] = milliseconds;
        return true;
    }
    // Killing an id that is not set changes nothing.
    void KillTimer(unsigned id) override { timers.erase(id); }
};

class PostRecordingTarget : public MessageTarget {
public:
    // An invented non-null handle, compared and recorded here but never dereferenced.
    WindowHandle self = reinterpret_cast<WindowHandle>(0x1000);
    std::vector<Posted> posted;
    // Empty at first, so IsWindow denies every handle, self included, until a test adds it.
    std::vector<WindowHandle> liveWindows;

    WindowHandle Handle() const override { return self; }
    // Succeeds for any window without consulting liveWindows, and runs no handler: a test that
    // wants the message handled must deliver it from posted.
    bool PostTo(WindowHandle w, unsigned m, std::uintptr_t wp, std::intptr_t lp) override {
        posted.push_back({w, m, wp, lp});
        return true;
    }
    bool IsWindow(WindowHandle w) const override {
        return std::find(liveWindows.begin(), liveWindows.end(), w) != liveWindows.end();
    }
    // Goes through PostTo, so both ways of posting share one list in call order, and these entries
    // carry self as their window.
    bool Post(unsigned m, std::uintptr_t wp, std::intptr_t lp) noexcept override {
        return PostTo(self, m, wp, lp);
    }
};

using FakeTarget = RecordedTimers<PostRecordingTarget>;

class FakeNetwork : public LinkLibrary {
public:
    Log calls;
    // The window is left out of the entry; message 5, address "host" and port 80 give "init 5 host
    // 80".
    void Init(WindowHandle, unsigned message, const std::string& address, unsigned port) override {
        calls.push_back("init " + std::to_string(message) + " " + address + " " +
                        std::to_string(port));
    }
    void Close() override { calls.push_back("close"); }
    void Send(const std::string& text) override { calls.push_back("send " + text); }
};

class FakeLoop : public ModalLoop {
public:
    // Stands for what happens while the loop runs. Run calls it once and returns, whether or not
    // End was called.
    std::function<void()> whileRunning;
    bool ended = false;
    void Run() override {
        // Calling an empty std::function throws, so a test that sets nothing gets a loop that
        // returns at once.
        if (whileRunning) {
            whileRunning();
        }
    }
    void End() override { ended = true; }
};

class FakeSettingsDialog : public SettingsDialogRunner {
public:
    // Runs while the dialog is "open"; gives OK when it returns true.
    std::function<bool(SettingsDialogValues&)> answer = [](SettingsDialogValues&) { return false; };
    // Each entry is copied before answer runs, so it shows what the dialog was opened with even
    // when answer edits the values.
    std::vector<SettingsDialogValues> opened;
    int broughtToFront = 0;
    bool RunModal(SettingsDialogValues& values) override {
        opened.push_back(values);
        return answer(values);
    }
    void BringToForeground() override { ++broughtToFront; }
};

class FakeMidi : public MidiDevices {
public:
    Log calls;
    void EnumerateMidiInputs() override { calls.push_back("enumerate"); }
    // A slot that is off shows as a dash: slot 0 on and slot 1 off give "apply 0-", both off give
    // "apply --". The names are left untouched.
    void ApplyMidiSelection(const DeviceSlotFlags& d, DeviceSlotNames&) override {
        calls.push_back(std::string("apply ") + (d[0] ? "0" : "-") + (d[1] ? "1" : "-"));
    }
    void DrainMidiQueue(int slot) override { calls.push_back("drain " + std::to_string(slot)); }
    void OnMidiInputClosed(int slot) override { calls.push_back("closed " + std::to_string(slot)); }
    void CloseAllMidiInputs() override { calls.push_back("close all"); }
    bool rescanFails = false;
    // The flag is returned as it stands, not inverted, so true is the result that reports a
    // failure.
    bool RescanMidiInputs(const DeviceSlotFlags&, DeviceSlotNames&) override {
        calls.push_back("rescan");
        return rescanFails;
    }
};

class FakeCom : public ComSwitches {
public:
    Log calls;
    void StartComSwitchesAtStartup() override { calls.push_back("start at startup"); }
    void RestartComSwitchesForSettings() override { calls.push_back("restart for settings"); }
    void StopComSwitches() override { calls.push_back("stop"); }
    void OnComSwitchChange(SwitchEvent event) override {
        calls.push_back("switch " + std::to_string(event.Line) + (event.Pressed ? " on" : " off"));
    }
    void OnComPortLost() override { calls.push_back("lost"); }
    bool rescanFails = false;
    bool RescanComSwitches() override {
        calls.push_back("rescan");
        return rescanFails;
    }
};

} // namespace nkmidi::testing
