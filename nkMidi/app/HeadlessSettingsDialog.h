// The settings dialog of a run without a desktop.
#pragma once

#include "app/MainWindowServices.h"

#include <cstdio>

namespace nkmidi {

// Where no person can answer, the settings dialog ends as cancelled and changes nothing.
class CancelledSettingsDialog : public SettingsDialogRunner {
public:
    bool RunModal(SettingsDialogValues&) override {
        std::fputs("nkMidi: the settings dialog needs a person; it ends as cancelled.\n", stderr);
        return false;
    }
    void BringToForeground() override {}
};

} // namespace nkmidi
