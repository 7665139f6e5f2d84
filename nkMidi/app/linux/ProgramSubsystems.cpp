/*
 * Builds the three subsystems of a main window in dependency order: MIDI inputs and COM switches
 * first, then the settings dialog, which on a desktop works on both. Headless runs get a dialog
 * that reports itself unanswered and then cancels. The hub is held by reference in the dialog's
 * callbacks, so it must outlive them.
 */
#include "app/linux/ProgramSubsystems.h"

#include "app/SettingsDialogBinding.h"
#include "app/linux/LinuxComSwitches.h"
#include "app/linux/LinuxMidiDevices.h"
#include "settings/CancelledSettingsDialog.h"
#include "settings/qt/QtSettingsDialog.h"

#include "app/CnkMidiDlg.h"
#include "config/IniAccess.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace nkmidi {

namespace {

// Why the folder of the file cannot take a new file, if so.
std::optional<std::string> FolderProblem(const std::string& file) {
    // "/a/b.ini" gives "/a/", and a bare "b.ini" gives the current folder.
    const auto slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : file.substr(0, slash + 1);
    // Making a file in a folder takes both write and search permission, so both are asked for.
    if (::access(folder.c_str(), W_OK | X_OK) == 0) {
        return std::nullopt;
    }
    return folder + ": " + std::strerror(errno);
}

// The settings dialog of a run without a desktop, which also says that nobody could answer it.
class UnattendedSettingsDialog : public CancelledSettingsDialog {
public:
    UnattendedSettingsDialog(std::function<SettingsFileState()> fileState,
                             std::function<void()> unanswered)
        : CancelledSettingsDialog(std::move(fileState)), unanswered_(std::move(unanswered)) {}

    // The callback is optional; when set, it runs before the cancelled result is returned.
    bool RunModal(SettingsDialogValues& values) override {
        if (unanswered_) {
            unanswered_();
        }
        return CancelledSettingsDialog::RunModal(values);
    }

private:
    std::function<void()> unanswered_;
};

} // namespace

Subsystems MakeProgramSubsystems(CnkMidiDlg& hub, bool headless, std::function<void()> unanswered) {
    auto midi = MakeLinuxMidiDevices(hub);
    auto com = std::make_unique<LinuxComSwitches>(hub, headless);
    std::unique_ptr<SettingsDialogRunner> dialog;
    if (headless) {
        // The lambda reads the ini state when it is called, so the dialog sees the path and
        // problems of that moment and not those at start-up.
        dialog = std::make_unique<UnattendedSettingsDialog>(
            [&hub] {
                const IniAccess& ini = hub.Ini();
                return SettingsFileState{ini.Path(), ini.ReadProblem(), FolderProblem(ini.Path())};
            },
            std::move(unanswered));
    } else {
        dialog = std::make_unique<SettingsDialogBinding>(
            hub, *midi, *com,
            [&hub](SettingsDialogHost& host, MidiDeviceSlotSource& devices, ComPortSource& ports) {
                return std::make_unique<QtSettingsDialogRunner>(host, devices, ports, hub.Ini(),
                                                                hub.MessageBoxes());
            });
    }
    // Moving the pointers leaves the objects where they are, so the dialog's references to the
    // MIDI and COM parts stay valid.
    return {std::move(midi), std::move(com), std::move(dialog)};
}

} // namespace nkmidi
