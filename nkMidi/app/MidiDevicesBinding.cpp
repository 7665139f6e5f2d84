/*
 * Joins the MIDI input slots to the service and poster owned here, and turns the service's
 * device-change notice into a message posted to the main window.
 */
#include "app/MidiDevicesBinding.h"

#include "base/WindowMessages.h"

namespace nkmidi {

MidiDevicesBinding::MidiDevicesBinding(CnkMidiDlg& hub, std::unique_ptr<MidiInputService> service,
                                       std::unique_ptr<MessagePoster> poster)
    : service_(std::move(service)), poster_(std::move(poster)), slots_(*service_, *poster_, hub) {
    service_->SetDeviceChangeListener(this);
}

MidiDevicesBinding::~MidiDevicesBinding() {
    // Detached first, so the service no longer holds this listener while the inputs close.
    service_->SetDeviceChangeListener(nullptr);
    slots_.CloseAllMidiInputs();
}

void MidiDevicesBinding::OnMidiDevicesChanged() noexcept {
    poster_->Post(WmDeviceChange, DbtDevNodesChanged, 0);
}

} // namespace nkmidi
