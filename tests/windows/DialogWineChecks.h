// The checks of the Windows program's dialogs and resources, run by nkMidiDialogsWineTest.
#pragma once

namespace nkmidi::wintests {

void CheckResources();
void CheckNamePrompt();
void CheckComPortErrorDialog();
void CheckSettingsDialog();
void CheckMonitorWindow();
void CheckMainWindowStateLine();

} // namespace nkmidi::wintests
