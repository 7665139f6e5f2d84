#include "app/linux/MidiDevicesBinding.h"

#include "app/MessageBoxService.h"
#include "midi/linux/MidiInputServiceFactory.h"

namespace nkmidi {

MidiDevicesBinding::MidiDevicesBinding(CnkMidiDlg& hub)
    : hub_(hub), service_(CreateMidiInputService()), poster_(hub.Handle()),
      slots_(*service_, poster_, *this) {}

MidiDevicesBinding::~MidiDevicesBinding() {
    slots_.CloseAllMidiInputs();
}

void MidiDevicesBinding::ShowErrorMessage(std::string_view text) {
    hub_.MessageBoxes().Show(MessageBoxIcon::Error, text);
}

} // namespace nkmidi
