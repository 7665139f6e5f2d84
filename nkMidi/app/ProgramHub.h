// The hub of the running program with what it works with: the platform's view, window, tray
// icon, link library and modal loop, and the MIDI inputs, COM switches and settings dialog that
// the platform makes for it. Both programs assemble and end their main window through it.
#pragma once

#include "app/CnkMidiDlg.h"
#include "app/HubEvents.h"
#include "app/Subsystems.h"

#include <memory>

namespace nkmidi {

class CnkMidiApp;

struct HubPlatformParts {
    MainWindowView& View;
    MessageTarget& Target;
    CSystemTray& Tray;
    LinkLibrary& Network;
    ModalLoop& Loop;
};

class ProgramHub {
public:
    // events starts handing everything to the hub here.
    ProgramHub(CnkMidiApp& app, HubEvents& events, HubPlatformParts parts,
               const SubsystemFactory& subsystems);
    // The hub ends first (link library, MIDI inputs, switches, tray icon); then the settings
    // dialog, which refers to the MIDI and COM parts, and then those.
    ~ProgramHub();
    ProgramHub(const ProgramHub&) = delete;
    ProgramHub& operator=(const ProgramHub&) = delete;

    CnkMidiDlg& Hub() { return *hub_; }

private:
    HubEvents& events_;
    std::unique_ptr<MidiDevices> midi_;
    std::unique_ptr<ComSwitches> com_;
    std::unique_ptr<SettingsDialogRunner> settingsDialog_;
    std::unique_ptr<CnkMidiDlg> hub_;
};

} // namespace nkmidi
