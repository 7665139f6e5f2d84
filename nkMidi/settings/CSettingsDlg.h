// CSettingsDlg: the logic of settings dialog 103, in which the operator edits the settings,
// applies them while the program runs and keeps them in profiles. It works on a copy of the
// settings and drives a thin view by control numbers.
#pragma once

#include "settings/SettingsDialogHost.h"
#include "settings/SettingsDialogView.h"
#include "switches/ComLines.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nkmidi {

class IniAccess;
class MessageBoxService;
class NamePrompt;

inline constexpr int kSettingsDialogId = 103;

struct SettingsDialogParts {
    SettingsDialogHost& Host;
    MidiDeviceSlotSource& Devices;
    ComPortSource& Ports;
    IniAccess& Ini;
    MessageBoxService& MessageBoxes;
    NamePrompt& Prompt;
    std::function<std::string()> DetectBroadcastAddress;
};

class CSettingsDlg {
public:
    CSettingsDlg(SettingsDialogView& view, SettingsDialogParts parts);

    // Set before the dialog runs; after OK, Values holds the dialog's choices. The mute flags
    // of Values.Com are the remembered mute state of each line.
    Settings Values;
    std::string StatusText;
    bool ValidateOnOpen = false;

    int MissingPortIndex() const { return missingPortIndex_; }

    void OnInitDialog();
    // A button or check box clicked; Enter gives IdcOk, Escape and the close request IdcCancel.
    // While a command waits for an answer, only Cancel is taken.
    void OnCommand(int control);
    // The selection of the port list changed.
    void OnSelectionChanged(int control);
    // Messages 1028 to 1031, and WM_COMMAND posted by the main window (Exit: IDCANCEL).
    std::intptr_t OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

    bool ValidateDialog();
    void ApplySettingsDialog();
    void RefreshDeviceLabels();
    void FillComPortList();
    void EnableComControls(bool on);
    void SyncMuteBoxes();
    void RefreshProfileButtons();

private:
    void RunCommand(int control);
    void OnOK();
    void FillControls();
    bool ReadControls();
    int CheckValues();
    void SyncMuteBox(int line);
    void ReadMuteBoxes();
    void ShowNetworkTexts(const Settings& values);
    void LoadProfile(int n);
    void SaveProfile(int n);
    void RenameOrDeleteProfile(int n);

    SettingsDialogView& view_;
    SettingsDialogParts parts_;
    int missingPortIndex_ = -1;
    // The names of the ports that the list shows, in its order; the missing-port entry follows.
    std::vector<std::string> listedPorts_;
    // Commands on the stack: more than none while one waits in a modal loop.
    int runningCommands_ = 0;
};

} // namespace nkmidi
