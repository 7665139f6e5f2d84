// The MIDI input devices of the running program: the platform's MIDI input service, the
// callbacks' posts to the main window, and the main window as the host of their events.
#pragma once

#include "app/CnkMidiDlg.h"
#include "base/MessagePoster.h"
#include "midi/MidiDevices.h"
#include "midi/MidiInputService.h"
#include "midi/MidiInputSlots.h"

#include <memory>

namespace nkmidi {

class MidiDevicesBinding : public MidiDevices, private MidiDeviceChangeListener {
public:
    // poster posts to the main window; the service's device changes become the main window's
    // device-change trigger through it.
    MidiDevicesBinding(CnkMidiDlg& hub, std::unique_ptr<MidiInputService> service,
                       std::unique_ptr<MessagePoster> poster);
    ~MidiDevicesBinding() override;

    void EnumerateMidiInputs() override { slots_.EnumerateMidiInputs(); }
    void ApplyMidiSelection(const DeviceSlotFlags& devices, DeviceSlotNames& names) override {
        slots_.ApplyMidiSelection(devices, names);
    }
    void DrainMidiQueue(int slot) override { slots_.DrainMidiQueue(slot); }
    void OnMidiInputClosed(int slot) override { slots_.OnMidiInputClosed(slot); }
    void CloseAllMidiInputs() override { slots_.CloseAllMidiInputs(); }
    bool RescanMidiInputs(const DeviceSlotFlags& devices, DeviceSlotNames& names) override {
        return slots_.RescanMidiInputs(devices, names);
    }

    MidiInputSlots& Slots() { return slots_; }

private:
    // Device changes of the service become the main window's device-change trigger.
    void OnMidiDevicesChanged() noexcept override;

    std::unique_ptr<MidiInputService> service_;
    std::unique_ptr<MessagePoster> poster_;
    MidiInputSlots slots_;
};

} // namespace nkmidi
