#include "app/MidiDevicesBinding.h"

#include "base/MessageBoxService.h"
#include "base/WindowMessages.h"

namespace nkmidi {

MidiDevicesBinding::MidiDevicesBinding(CnkMidiDlg& hub, std::unique_ptr<MidiInputService> service,
                                       std::unique_ptr<MessagePoster> poster)
    : hub_(hub), service_(std::move(service)), poster_(std::move(poster)),
      slots_(*service_, *poster_, *this) {
    service_->SetDeviceChangeListener(this);
}

MidiDevicesBinding::~MidiDevicesBinding() {
    service_->SetDeviceChangeListener(nullptr);
    slots_.CloseAllMidiInputs();
}

void MidiDevicesBinding::OnMidiDevicesChanged() noexcept {
    poster_->Post(WmDeviceChange, DbtDevNodesChanged, 0);
}

void MidiDevicesBinding::ShowErrorMessage(std::string_view text) {
    hub_.MessageBoxes().Show(MessageBoxIcon::Error, text);
}

} // namespace nkmidi
