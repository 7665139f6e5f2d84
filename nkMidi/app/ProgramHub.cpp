/*
 * Builds the main window in two steps, because the subsystem factory needs a finished hub to refer
 * to and the hub in turn needs what the factory makes. The destructor takes the parts down
 * explicitly, hub first.
 */
#include "app/ProgramHub.h"

#include "app/CnkMidiApp.h"
#include "command/NkComLinkLibrary.h"

namespace nkmidi {

ProgramHub::ProgramHub(CnkMidiApp& app, HubEvents& events, HubPlatformParts parts,
                       const SubsystemFactory& subsystems)
    : events_(events) {
    hub_ = std::make_unique<CnkMidiDlg>(
        MainWindowParts{app.Ini(), app.MessageBoxes(), parts.View, parts.Target, parts.Tray,
                        parts.Network, parts.Loop, QueryLinkLibraryVersion,
                        [&app] { app.ShowUsage(); }, [&app] { app.RestartRequested = true; }});
    events_.hub = hub_.get();
    Subsystems made = subsystems(*hub_);
    midi_ = std::move(made.Midi);
    com_ = std::move(made.Com);
    settingsDialog_ = std::move(made.SettingsDialog);
    // The hub receives references only; ownership stays in the members here, so the three parts
    // must outlive hub_.
    hub_->AttachSubsystems(*midi_, *com_, *settingsDialog_);
}

ProgramHub::~ProgramHub() {
    hub_.reset();
    events_.hub = nullptr;
    settingsDialog_.reset();
    com_.reset();
    midi_.reset();
}

} // namespace nkmidi
