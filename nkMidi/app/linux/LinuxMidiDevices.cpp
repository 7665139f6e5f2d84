#include "app/linux/LinuxMidiDevices.h"

#include "midi/linux/MidiInputServiceFactory.h"
#include "base/linux/NkWindowPoster.h"

namespace nkmidi {

std::unique_ptr<MidiDevicesBinding> MakeLinuxMidiDevices(CnkMidiDlg& hub) {
    return std::make_unique<MidiDevicesBinding>(hub, CreateMidiInputService(),
                                                std::make_unique<NkWindowPoster>(hub.Handle()));
}

} // namespace nkmidi
