// What every platform's settings dialog runner does the same way: the parts its dialog is made
// of and the order of one modal run.
#pragma once

#include "settings/CSettingsDlg.h"
#include "settings/SettingsDialogRunner.h"

#include <functional>

namespace nkmidi {

// The parts of the settings dialog the program runs, its broadcast address detected from this
// computer's interfaces. The references must outlive the parts.
SettingsDialogParts ProgramSettingsDialogParts(SettingsDialogHost& host,
                                               MidiDeviceSlotSource& devices, ComPortSource& ports,
                                               IniAccess& ini, MessageBoxService& messageBoxes,
                                               NamePrompt& prompt);

// One modal run of the dialog whose logic is `logic`: the logic is given the values it opens
// with, `show` shows the dialog until it ends and returns the control that ended it, and after
// OK the values take the dialog's choices. True when it ended with OK; otherwise the values are
// left as they were.
bool RunSettingsDialog(CSettingsDlg& logic, SettingsDialogValues& values,
                       const std::function<int()>& show);

} // namespace nkmidi
