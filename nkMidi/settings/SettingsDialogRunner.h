// The settings dialog as the main window runs it.
#pragma once

#include "config/Settings.h"

#include <string>

namespace nkmidi {

// The values the settings dialog is opened with and, after OK, gives back.
struct SettingsDialogValues {
    Settings Values;
    std::string VersionLine;
    bool ValidateOnOpen = false;
};

class SettingsDialogRunner {
public:
    virtual ~SettingsDialogRunner() = default;
    // Runs the dialog modally; true when it ended with OK, values then holding its choices.
    virtual bool RunModal(SettingsDialogValues& values) = 0;
    // Brings the open dialog to the front.
    virtual void BringToForeground() = 0;
};

} // namespace nkmidi
