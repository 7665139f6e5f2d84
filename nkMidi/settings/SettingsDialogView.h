// What the settings dialog's logic needs of the platform's dialog 103 beyond the controls that
// every dialog has: the lamps, its own message target and the Shift key.
#pragma once

#include "base/DialogView.h"
#include "base/Led.h"
#include "base/WindowHandle.h"

#include <string>
#include <string_view>

namespace nkmidi {

class SettingsDialogView : public virtual DialogView {
public:
    // Stores the lamp's colour, state and shape and draws it at once.
    virtual void SetLamp(int control, LampColour colour, LampState state, LampShape shape) = 0;

    // The dialog's own message target, to which the main window posts 1028 to 1030.
    virtual WindowHandle DialogWindow() const = 0;
    virtual void PostToSelf(unsigned message) = 0;
    // The Shift key was held when the event being handled happened.
    virtual bool IsShiftHeld() const = 0;
};

} // namespace nkmidi
