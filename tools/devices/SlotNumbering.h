// The MIDI inputs numbered as nkMidi's slots number them: the program's own MidiInputSlots,
// given the selection and the device names of its ini file, take the devices as a start of the
// program would, over a service that lists the real devices but opens none of them. So the
// numbers are those that the commands carry, and the tool never takes a device from the
// program.
#pragma once

#include "config/Settings.h"
#include "midi/MidiInputService.h"
#include "midi/MidiInputSlots.h"

#include <memory>

namespace nkdevices {

class SlotNumbering final {
public:
    SlotNumbering(nkmidi::MidiInputService& service, const nkmidi::Settings& settings);
    ~SlotNumbering();
    SlotNumbering(const SlotNumbering&) = delete;
    SlotNumbering& operator=(const SlotNumbering&) = delete;

    const nkmidi::MidiInputSlots& Slots() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace nkdevices
