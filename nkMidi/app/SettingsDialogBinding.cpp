/*
 * Joins the platform's settings dialog to the hub, the MIDI slots and the COM switches: the
 * binding hands itself to the factory as three interfaces, and the dialog calls back through them.
 */
#include "app/SettingsDialogBinding.h"

namespace nkmidi {

// dialog_ is declared last, so the three references are already set if the factory calls back at
// once.
SettingsDialogBinding::SettingsDialogBinding(CnkMidiDlg& hub, MidiDevicesBinding& midi,
                                             ComSwitchesBinding& com,
                                             const SettingsDialogFactory& makeDialog)
    : hub_(hub), midi_(midi), com_(com),
      dialog_(makeDialog(static_cast<SettingsDialogHost&>(*this),
                         static_cast<MidiDeviceSlotSource&>(*this),
                         static_cast<ComPortSource&>(*this))) {}

SettingsDialogBinding::~SettingsDialogBinding() = default;

DeviceSlotState SettingsDialogBinding::DeviceSlot(int slot) const {
    const MidiInputSlots& inputs = midi_.Slots();
    return {inputs.ShownDeviceName(slot), inputs.IsDeviceLost(slot), inputs.OpenedDeviceName(slot),
            inputs.IsAwaitingDevice(slot)};
}

} // namespace nkmidi
