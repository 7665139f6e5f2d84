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
