// The MIDI input devices as the main window drives them.
#pragma once

#include "config/Settings.h"
#include "midi/MidiDeviceSlotSource.h"

namespace nkmidi {

class MidiDevices {
public:
    virtual ~MidiDevices() = default;
    virtual void EnumerateMidiInputs() = 0;
    // Makes the open inputs follow the selected slots; names gives the device of each selected
    // slot and gets the name of each device that a selected slot now holds or waits for.
    virtual void ApplyMidiSelection(const DeviceSlotFlags& devices, DeviceSlotNames& names) = 0;
    // Message 963: empties the slot's queue and forwards each event.
    virtual void DrainMidiQueue(int slot) = 0;
    // Message 1046: the driver closed the slot's input.
    virtual void OnMidiInputClosed(int slot) = 0;
    virtual void CloseAllMidiInputs() = 0;
    // The MIDI part of a hot-plug rescan; true when a device came back but could not be
    // reopened, so that the rescan should be tried again. names gets the name of each device
    // that a selected slot opened.
    virtual bool RescanMidiInputs(const DeviceSlotFlags& devices, DeviceSlotNames& names) = 0;
    // What the slot holds now, for a report of the program's state.
    virtual DeviceSlotState SlotState(int /*slot*/) const { return {}; }
    // Why the MIDI system itself gives no devices now (the JACK server stopped or absent, no
    // ALSA sequencer), as a string-table text, or 0.
    virtual int SystemProblem() const { return 0; }
};

} // namespace nkmidi
