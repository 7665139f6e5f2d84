/*
 * Connects the shared settings logic to the Win32 dialog. Commands, selections and the program's
 * own messages go to the logic, which drives the lamps and posts messages back through the view.
 */
#include "settings/win/Win32SettingsDialog.h"

#include "base/WindowMessages.h"
#include "res/ControlIds.h"

namespace nkmidi {

Win32SettingsDialog::Win32SettingsDialog(SettingsDialogParts parts)
    : ModalDialog(kSettingsDialogId), logic_(*this, std::move(parts)) {}

bool Win32SettingsDialog::OnInitDialog() {
    // The lamps are attached first, so that the logic can already set them in OnInitDialog. This
    // relies on their control numbers being consecutive.
    for (std::size_t line = 0; line < lamps_.size(); ++line) {
        lamps_[line].Attach(Item(IdcCtsLamp + static_cast<int>(line)));
    }
    logic_.OnInitDialog();
    return true; // the focus goes to the first tab stop
}

bool Win32SettingsDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
    switch (message) {
    case MsgCommandTextChanged:
    case MsgSwitchLamp:
    case MsgDeviceListsChanged:
    case MsgValidateShownValues:
        result = logic_.OnMessage(message, wParam, lParam);
        return true;
    case WM_HELP:
        result = TRUE; // the help key does nothing
        return true;
    default:
        return false;
    }
}

void Win32SettingsDialog::SetLamp(int control, LampColour colour, LampState state,
                                  LampShape shape) {
    // Control 1039 gives 1039 - 1037 = 2, the DSR lamp; a control outside the four is ignored.
    const int line = control - IdcCtsLamp;
    if (line >= 0 && line < static_cast<int>(lamps_.size())) {
        lamps_[static_cast<std::size_t>(line)].SetLamp(colour, state, shape);
    }
}

void Win32SettingsDialog::PostToSelf(unsigned message) {
    PostMessageA(Handle(), message, 0, 0);
}

bool Win32SettingsDialog::IsShiftHeld() const {
    // The high bit marks a held key, which makes the signed result negative.
    return GetKeyState(VK_SHIFT) < 0;
}

} // namespace nkmidi
