// The checks of the Windows program's dialogs and resources, run by nkMidiDialogsWineTest.
#pragma once

#include <windows.h>

#include <string>

namespace nkmidi::wintests {

void CheckResources();
void CheckNamePrompt();
void CheckComPortErrorDialog();
void CheckSettingsDialog();
void CheckMonitorWindow();
void CheckMainWindowStateLine();
void CheckTrayIcon();

// The entries of a popup menu against the tray menu's table: each in its place with its text
// and command, the submenu with its entries; failures are named after name.
void CheckTrayMenuTable(HMENU popup, const std::string& name);

} // namespace nkmidi::wintests
