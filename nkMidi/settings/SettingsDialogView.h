// What the settings dialog's logic needs of the platform's dialog 103 beyond the common
// controls: check boxes, enabling, the port list, the lamps, its own message target and the
// Shift key.
#pragma once

#include "base/Led.h"
#include "base/WindowHandle.h"
#include "settings/DialogView.h"

#include <string>
#include <string_view>

namespace nkmidi {

class SettingsDialogView : public DialogView {
public:
    virtual bool IsChecked(int control) const = 0;
    virtual void SetChecked(int control, bool checked) = 0;
    virtual void EnableControl(int control, bool enabled) = 0;

    // The drop-down list: entries in the order added, at most one selected (-1 for none).
    virtual void ClearList(int control) = 0;
    virtual void AddListEntry(int control, std::string_view text) = 0;
    virtual int ListEntryCount(int control) const = 0;
    virtual std::string ListEntryText(int control, int index) const = 0;
    virtual int SelectedListEntry(int control) const = 0;
    virtual void SelectListEntry(int control, int index) = 0;

    // Stores the lamp's colour, state and shape and draws it at once.
    virtual void SetLamp(int control, LampColour colour, LampState state, LampShape shape) = 0;

    // The dialog's own message target, to which the main window posts 1028 to 1030.
    virtual WindowHandle DialogWindow() const = 0;
    virtual void PostToSelf(unsigned message) = 0;
    // The Shift key was held when the event being handled happened.
    virtual bool IsShiftHeld() const = 0;
};

} // namespace nkmidi
