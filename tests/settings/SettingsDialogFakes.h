// A view of dialog 103 that keeps each control's state in memory, and a main window, device
// slotStates and port list that record what the dialog asks of them.
#pragma once

#include "../command/RecordingForwarder.h"
#include "FakeDialogView.h"
#include "settings/CSettingsDlg.h"

#include <map>
#include <string>
#include <vector>

namespace nkmidi::test {

// Keeps lamps, posted messages and the Shift state as plain data that a test sets or reads, so the
// dialog logic runs without a real window.
class FakeSettingsView : public FakeDialogView, public SettingsDialogView {
public:
    void SetLamp(int control, LampColour colour, LampState state, LampShape shape) override {
        // Lamps live in the same map as the other controls, so a test reads a lamp through the
        // same lookup as a box.
        auto& lamp = controls[control];
        lamp.colour = colour;
        lamp.state = state;
        lamp.shape = shape;
    }
    WindowHandle DialogWindow() const override { return handle; }
    // Nothing is delivered from here: a test that wants a posted message handled has to pass it to
    // the dialog's OnMessage itself.
    void PostToSelf(unsigned message) override { posted.push_back(message); }
    bool IsShiftHeld() const override { return shift; }

    std::vector<unsigned> posted;
    bool shift = false;
    // A non-null dummy that is only compared with the window the host was given; it points at
    // nothing and must not be dereferenced.
    WindowHandle handle = reinterpret_cast<WindowHandle>(0x1234);
};

// Records each call with the live settings as they were at that moment.
class FakeDialogHost : public SettingsDialogHost {
public:
    // Holds a copy of the settings, so a later change of the live ones does not alter an earlier
    // entry.
    struct Call {
        std::string name;
        Settings live;
    };

    Settings& LiveSettings() override { return live; }
    bool SettingsReady() const override { return ready; }
    void TakeSettings(const Settings& chosen) override {
        // The assignment comes before the record, so the entry for this call already shows the new
        // settings.
        live = chosen;
        ready = true;
        Record("TakeSettings");
    }
    void SetSettingsDialogWindow(WindowHandle window) override { dialogWindow = window; }
    const std::string& LastCommandText() const override { return lastCommandText; }
    void RestartNetwork() override { Record("RestartNetwork"); }
    void ApplyMidiSelection() override { Record("ApplyMidiSelection"); }
    void StopComSwitches() override { Record("StopComSwitches"); }
    // Leaves the live settings alone whatever it returns, so a switched-off ComEnable seen
    // afterwards was written by the dialog.
    ComStartResult StartComSwitches() override {
        Record("StartComSwitches");
        return startResult;
    }
    void SaveSettings() override { Record("SaveSettings"); }
    // What only the devices use of the main window.
    CommandForwarder& Forwarder() override { return forwarder_.Forwarder; }
    void ShowBalloon(int, std::string_view, BalloonKind) override {}
    void ShowErrorMessage(std::string_view) override {}

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Call& call : calls) {
            names.push_back(call.name);
        }
        return names;
    }

    Settings live;
    bool ready = false;
    WindowHandle dialogWindow = nullptr;
    std::string lastCommandText;
    ComStartResult startResult = ComStartResult::Started;
    std::vector<Call> calls;

private:
    void Record(const std::string& name) { calls.push_back({name, live}); }
    // Has to stay declared before forwarder_, which is built from it.
    std::vector<std::string> forwarded_;
    RecordingForwarder forwarder_{forwarded_};
};

class FakeDeviceSlots : public MidiDeviceSlotSource {
public:
    // The slot counts from 0 and is not range checked.
    DeviceSlotState DeviceSlot(int slot) const override {
        return slotStates[static_cast<std::size_t>(slot)];
    }
    int AbsenceReason() const override { return absence; }
    std::array<DeviceSlotState, kDeviceSlotCount> slotStates;
    // A string id that explains an empty device list, or 0 for no reason.
    int absence = 0;
};

class FakeComPorts : public ComPortSource {
public:
    const std::vector<std::string>& EnumerateComPorts() override {
        ++enumerations;
        return ports;
    }
    // With COM3 mapped to /dev/ttyUSB0 this gives "COM3 (/dev/ttyUSB0)"; a port without an entry
    // keeps its bare name.
    std::string PortLabel(const std::string& name) const override {
        const auto device = devices.find(name);
        return device == devices.end() ? name : name + " (" + device->second + ")";
    }
    std::vector<std::string> ports;
    // The device of a port, where the platform names one.
    std::map<std::string, std::string> devices;
    // Lets a test tell a fresh enumeration from a mere redraw of the list.
    int enumerations = 0;
};

} // namespace nkmidi::test
