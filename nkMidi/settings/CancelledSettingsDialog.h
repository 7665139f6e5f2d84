// The settings dialog of a run without a desktop.
#pragma once

#include "settings/SettingsDialogRunner.h"

#include <functional>
#include <optional>
#include <string>

namespace nkmidi {

class IniAccess;

// What is wrong with the settings file, as far as it explains why there are no usable
// settings.
struct SettingsFileState {
    std::string Path;
    std::optional<std::string> ReadProblem;   // it exists but cannot be read, and why
    std::optional<std::string> FolderProblem; // its folder cannot take it, and why
    // The port as the file holds it ("nine", "70000"), where the settings' port was read from.
    std::optional<std::string> PortText;
};

// The text that the settings' port was read from: that of the start profile when one is named,
// else that of the stored settings.
std::string StoredPortText(const IniAccess& ini, const std::string& startProfile);

// The line that says why the settings dialog was needed and that it ends as cancelled: the
// file that cannot be read, the stored value that is not valid, or the settings that are not
// stored yet (and the folder that could not keep them).
std::string CancelledSettingsLine(const SettingsDialogValues& values,
                                  const SettingsFileState& file);

// Where no person can answer, the settings dialog ends as cancelled and changes nothing; it
// says why on standard error.
class CancelledSettingsDialog : public SettingsDialogRunner {
public:
    explicit CancelledSettingsDialog(std::function<SettingsFileState()> fileState)
        : fileState_(std::move(fileState)) {}
    bool RunModal(SettingsDialogValues& values) override;
    void BringToForeground() override {}

private:
    std::function<SettingsFileState()> fileState_;
};

} // namespace nkmidi
