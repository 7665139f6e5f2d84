// Subsystems for a main window that runs without MIDI inputs, COM switches or a settings
// dialog of its own: nothing is present, nothing starts, and the dialog ends as cancelled.
#pragma once

#include "app/MainWindowServices.h"

#include <cstdio>

namespace nkmidi {

class NoMidiDevices : public MidiDevices {
public:
    void EnumerateMidiInputs() override {}
    DeviceSlotFlags PresentSlots() const override { return {}; }
    void ApplyMidiSelection(const DeviceSlotFlags&) override {}
    void DrainMidiQueue(int) override {}
    void OnMidiInputClosed(int) override {}
    void CloseAllMidiInputs() override {}
};

class NoComSwitches : public ComSwitches {
public:
    bool IsComPortPresent(const std::string&) override { return false; }
    ComStartResult StartComSwitches(bool) override { return ComStartResult::Failed; }
    void StopComSwitches() override {}
    void OnComSwitchChange(int, bool) override {}
    void OnComPortLost() override {}
};

// Where no person can answer, the settings dialog ends as cancelled and changes nothing.
class CancelledSettingsDialog : public SettingsDialogRunner {
public:
    bool RunModal(SettingsDialogValues&) override {
        std::fputs("nkMidi: the settings dialog needs a person; it ends as cancelled.\n", stderr);
        return false;
    }
    void BringToForeground() override {}
};

} // namespace nkmidi
