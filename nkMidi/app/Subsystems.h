// The parts of the running program that each platform makes for a main window: the MIDI
// inputs, the COM switches and the settings dialog.
#pragma once

#include "midi/MidiDevices.h"
#include "settings/SettingsDialogRunner.h"
#include "switches/ComSwitches.h"

#include <functional>
#include <memory>

namespace nkmidi {

class CnkMidiDlg;

struct Subsystems {
    std::unique_ptr<MidiDevices> Midi;
    std::unique_ptr<ComSwitches> Com;
    std::unique_ptr<SettingsDialogRunner> SettingsDialog;
};
using SubsystemFactory = std::function<Subsystems(CnkMidiDlg&)>;

} // namespace nkmidi
