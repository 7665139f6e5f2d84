/*
 * Ties the MIDI service to the main window: device changes become posted messages, and slot errors
 * become error boxes.
 */
#include "app/linux/MidiDevicesBinding.h"

#include "app/MessageBoxService.h"
#include "app/WindowMessages.h"
#include "midi/linux/MidiInputServiceFactory.h"

namespace nkmidi {

MidiDevicesBinding::MidiDevicesBinding(CnkMidiDlg& hub)
    : hub_(hub), service_(CreateMidiInputService()), poster_(hub.Handle()),
      slots_(*service_, poster_, *this) {
    service_->SetDeviceChangeListener(this);
}

// The listener goes first, so that no change reaches a half-ended object; the inputs close while
// the service still exists.
MidiDevicesBinding::~MidiDevicesBinding() {
    service_->SetDeviceChangeListener(nullptr);
    slots_.CloseAllMidiInputs();
}

void MidiDevicesBinding::OnMidiDevicesChanged() noexcept {
    poster_.Post(WmDeviceChange, DbtDevNodesChanged, 0);
}

void MidiDevicesBinding::ShowErrorMessage(std::string_view text) {
    hub_.MessageBoxes().Show(MessageBoxIcon::Error, text);
}

} // namespace nkmidi
