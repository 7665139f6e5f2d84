// Fakes of what the main window drives: its view, message target, link library, modal loop,
// settings dialog and the MIDI and COM subsystems. Each records what it was asked, and a test
// that gives them one journal reads the order of the steps across all of them.
#pragma once

#include "app/CnkMidiDlg.h"
#include "app/MainWindowView.h"
#include "app/ModalLoop.h"
#include "command/LinkLibrary.h"
#include "midi/MidiDevices.h"
#include "settings/SettingsDialogRunner.h"
#include "switches/ComSwitches.h"

#include "TrayFakes.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace nkmidi::testing {

using Log = std::vector<std::string>;

// Title, versions, icon placing, showing and hiding go through Record; BringToForeground does
// nothing and SetStateText only stores its text, so a test reads stateText and won't find those
// two calls among the recorded steps.
class FakeView : public MainWindowView, public CallRecorder {
public:
    FakeView() : CallRecorder("view") {}
    bool visible = false;
    std::string title, programLine, libraryLine;
    void SetTitle(std::string_view t) override {
        title = t;
        Record("title " + title);
    }
    void ShowVersions(std::string_view p, std::string_view l) override {
        programLine = p;
        libraryLine = l;
        Record("versions");
    }
    void PlaceAboutIcon() override { Record("place about icon"); }
    void Show() override {
        visible = true;
        Record("show");
    }
    void Hide() override {
        visible = false;
        Record("hide");
    }
    // Answers from the flag that Show and Hide set, so the code under test sees the effect of its
    // own calls; a new view starts hidden.
    bool IsVisible() const override { return visible; }
    void BringToForeground() override {}
    std::string stateText;
    void SetStateText(std::string_view text) override { stateText = text; }
};

// The arguments of one PostTo call. PostTo fills it by position, so the order of the fields must
// stay that of its parameters.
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
    // Holds just the timers now running: setting an id again replaces its interval, and KillTimer
    // erases it, so count(id) tells whether a timer is still set.
    std::map<unsigned, unsigned> timers; // id -> milliseconds
    // May stay null: the timers are then kept in the map alone. SetTimer(7, 1000) with a journal
    // adds "timer: set 7 1000".
    Log* journal = nullptr;
    bool SetTimer(unsigned id, unsigned milliseconds) override {
        timers[id] = milliseconds;
        Note("set " + std::to_string(id) + " " + std::to_string(milliseconds));
        return true;
    }
    // Killing an id that was never set changes nothing in the map but is still noted.
    void KillTimer(unsigned id) override {
        timers.erase(id);
        Note("kill " + std::to_string(id));
    }

private:
    void Note(const std::string& call) {
        if (journal != nullptr) {
            journal->push_back("timer: " + call);
        }
    }
};

// Posts are stored and not delivered: a test that wants a posted message handled must pass it on
// itself.
class PostRecordingTarget : public MessageTarget {
public:
    // A made-up value that is not null; it serves for comparing and must not be dereferenced.
    WindowHandle self = reinterpret_cast<WindowHandle>(0x1000);
    std::vector<Posted> posted;
    // Empty at first, so IsWindow denies every handle, self included, until a test adds it.
    std::vector<WindowHandle> liveWindows;
    // Separate from the journal of RecordedTimers: to see posts and timers in one order, a test
    // must point both at the same log.
    Log* postJournal = nullptr; // gets "post MESSAGE" for each post

    WindowHandle Handle() const override { return self; }
    // Reports success even for a window that is not in liveWindows, so a failing post cannot be
    // played here.
    bool PostTo(WindowHandle w, unsigned m, std::uintptr_t wp, std::intptr_t lp) override {
        posted.push_back({w, m, wp, lp});
        if (postJournal != nullptr) {
            postJournal->push_back("target: post " + std::to_string(m));
        }
        return true;
    }
    bool IsWindow(WindowHandle w) const override {
        return std::find(liveWindows.begin(), liveWindows.end(), w) != liveWindows.end();
    }
    bool Post(unsigned m, std::uintptr_t wp, std::intptr_t lp) noexcept override {
        return PostTo(self, m, wp, lp);
    }
};

using FakeTarget = RecordedTimers<PostRecordingTarget>;

class FakeNetwork : public LinkLibrary, public CallRecorder {
public:
    FakeNetwork() : CallRecorder("network") {}
    // Why the socket would not open; empty for one that opens.
    std::string socketProblem;
    std::string Init(WindowHandle, unsigned message, const std::string& address,
                     unsigned port) override {
        Record("init " + std::to_string(message) + " " + address + " " + std::to_string(port));
        return socketProblem;
    }
    void Close() override { Record("close"); }
    void Send(const std::string& text) override { Record("send " + text); }
    // Empty means no problem. Asking for it is not recorded, so repeated queries don't fill the
    // journal.
    std::string routeProblem;
    std::string RouteProblem() override { return routeProblem; }
};

// Run calls whileRunning once, in place of a message loop, and returns when that does. End only
// sets the flag and cuts nothing short, so a test checks ended to learn that the loop was told to
// stop.
class FakeLoop : public ModalLoop {
public:
    std::function<void()> whileRunning;
    bool ended = false;
    void Run() override {
        if (whileRunning) {
            whileRunning();
        }
    }
    void End() override { ended = true; }
};

class FakeSettingsDialog : public SettingsDialogRunner, public CallRecorder {
public:
    FakeSettingsDialog() : CallRecorder("dialog") {}
    // Runs while the dialog is "open"; gives OK when it returns true.
    std::function<bool(SettingsDialogValues&)> answer = [](SettingsDialogValues&) { return false; };
    // Copies taken before answer runs, so they show what the dialog was opened with and not what
    // was changed in it.
    std::vector<SettingsDialogValues> opened;
    int broughtToFront = 0;
    // The answer works on the caller's own values, so its changes stay even when it returns false.
    // Steps it causes in a shared journal stand between "open" and "ok" or "cancel".
    bool RunModal(SettingsDialogValues& values) override {
        opened.push_back(values);
        Record("open");
        const bool ok = answer(values);
        Record(ok ? "ok" : "cancel");
        return ok;
    }
    void BringToForeground() override { ++broughtToFront; }
};

class FakeMidi : public MidiDevices, public CallRecorder {
public:
    FakeMidi() : CallRecorder("midi") {}
    void EnumerateMidiInputs() override { Record("enumerate"); }
    // Tells only the first two slots: both on gives "apply 01", the first alone "apply 0-",
    // neither "apply --". A change in a later slot does not show, and the names are left as they
    // came.
    void ApplyMidiSelection(const DeviceSlotFlags& d, DeviceSlotNames&) override {
        Record(std::string("apply ") + (d[0] ? "0" : "-") + (d[1] ? "1" : "-"));
    }
    void DrainMidiQueue(int slot) override { Record("drain " + std::to_string(slot)); }
    void OnMidiInputClosed(int slot) override { Record("closed " + std::to_string(slot)); }
    void CloseAllMidiInputs() override { Record("close all"); }
    // Returned as it is by RescanMidiInputs, where true stands for failure, not success.
    bool rescanFails = false;
    bool RescanMidiInputs(const DeviceSlotFlags&, DeviceSlotNames&) override {
        Record("rescan");
        return rescanFails;
    }
    // Every slot holds its open device unless a test says otherwise.
    std::array<DeviceSlotState, kDeviceSlotCount> slots = [] {
        std::array<DeviceSlotState, kDeviceSlotCount> open{};
        for (DeviceSlotState& slot : open) {
            slot.Open = true;
        }
        return open;
    }();
    int systemProblem = 0;
    DeviceSlotState SlotState(int slot) const override {
        // The index is not checked: slot must be from 0 to kDeviceSlotCount - 1.
        return slots[static_cast<std::size_t>(slot)];
    }
    int SystemProblem() const override { return systemProblem; }
};

// Both calls that return a ComStartResult report Started; a test plays a port in trouble through
// portProblem, which is independent of them.
class FakeCom : public ComSwitches, public CallRecorder {
public:
    FakeCom() : CallRecorder("com") {}
    // What the COM port dialog's modal loop delivers while the start asks, once.
    std::function<void()> whileStarting;
    void StartComSwitchesAtStartup() override {
        Record("start at startup");
        if (whileStarting) {
            // The member is emptied before its function runs, so a start that this function itself
            // brings about does not call it again.
            std::exchange(whileStarting, nullptr)();
        }
    }
    ComStartResult RestartComSwitchesForSettings() override {
        Record("restart for settings");
        return ComStartResult::Started;
    }
    ComStartResult StartComSwitches(bool mayAsk) override {
        Record(mayAsk ? "start asking" : "start");
        return ComStartResult::Started;
    }
    void StopComSwitches() override { Record("stop"); }
    // What a switch event does besides being recorded (a mute that fails at once).
    std::function<void()> onSwitch;
    void OnComSwitchChange(SwitchEvent event) override {
        Record("switch " + std::to_string(event.Line) + (event.Pressed ? " on" : " off"));
        if (onSwitch) {
            onSwitch();
        }
    }
    void OnComPortLost() override { Record("lost"); }
    bool rescanFails = false;
    bool RescanComSwitches() override {
        Record("rescan");
        return rescanFails;
    }
    void WatchLines(bool on) override { Record(on ? "watch lines" : "stop watching lines"); }
    std::optional<ComLineStates> lines;
    // Gives a copy and does not clear lines, so each call returns the same states until the test
    // changes them.
    std::optional<ComLineStates> TakeLineStates() override { return lines; }
    ComPortProblem portProblem = ComPortProblem::None;
    ComPortProblem PortProblem() const override { return portProblem; }
    bool muteFailed = false;
    // Keeps only the latest result, inverted: a mute that is applied after a failed one clears the
    // failure that MuteFailed reports.
    void OnMuteResult(bool applied) override { muteFailed = !applied; }
    bool MuteFailed() const override { return muteFailed; }
};

} // namespace nkmidi::testing
