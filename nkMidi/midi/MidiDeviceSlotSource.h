// The MIDI input device slots as the settings dialog shows them: what the last enumeration left
// at each slot. MidiInputSlots gives them; tests give fakes.
#pragma once

#include <optional>
#include <string>

namespace nkmidi {

// One MIDI input device slot as the dialog shows it.
struct DeviceSlotState {
    // The product name the last enumeration found at the slot; nothing or empty when none.
    std::optional<std::string> Name;
    // The slot's device was open and disappeared; it waits to come back.
    bool Lost = false;
    // The name of the device last opened in the slot.
    std::string OpenedName;
    // The slot is selected but its device has not been there since the program started.
    bool Awaited = false;
    // The slot's device is open now.
    bool Open = false;
};

class MidiDeviceSlotSource {
public:
    virtual ~MidiDeviceSlotSource() = default;
    virtual DeviceSlotState DeviceSlot(int slot) const = 0;
    // Why the MIDI system lists no devices at all, as a string-table text, or 0.
    virtual int AbsenceReason() const { return 0; }
};

} // namespace nkmidi
