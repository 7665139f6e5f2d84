#include "app/linux/ProgramSubsystems.h"

#include "app/HeadlessSettingsDialog.h"
#include "app/linux/ComSwitchesBinding.h"
#include "app/linux/MidiDevicesBinding.h"
#include "app/linux/SettingsDialogBinding.h"

namespace nkmidi {

Subsystems MakeProgramSubsystems(CnkMidiDlg& hub, bool headless) {
    auto midi = std::make_unique<MidiDevicesBinding>(hub);
    auto com = std::make_unique<ComSwitchesBinding>(hub, headless);
    std::unique_ptr<SettingsDialogRunner> dialog;
    if (headless) {
        dialog = std::make_unique<CancelledSettingsDialog>();
    } else {
        dialog = std::make_unique<SettingsDialogBinding>(hub, *midi, *com);
    }
    return {std::move(midi), std::move(com), std::move(dialog)};
}

} // namespace nkmidi
