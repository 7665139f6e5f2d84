/*
 * Turns profile edits into writes to the INI file, one section per slot. A slot counts as defined
 * when its stored name is not empty, so both operations read the name before they choose a path.
 * Every refusal, cancelled prompt or declined question returns before the first write, which
 * leaves the file as it was.
 */
#include "settings/ProfileEditing.h"

#include "base/MessageBoxService.h"
#include "config/Profiles.h"
#include "res/Strings.h"

namespace nkmidi {

namespace {

void WriteProfileName(IniAccess& ini, int n, const std::string& name) {
    ini.WriteIniString(ProfileSectionName(n), IniProfileName, name);
}

// Leaves the name key alone, so saving over a defined slot keeps its name.
void WriteProfileValues(IniAccess& ini, int n, const ProfileRecord& values) {
    const std::string section = ProfileSectionName(n);
    ini.WriteIniString(section, IniProfileBroadcastAddress, values.BroadcastAddress);
    ini.WriteIniString(section, IniProfilePort, std::to_string(values.Port));
    ini.WriteIniString(section, IniProfileApplicationId, values.ApplicationId);
    ini.WriteIniString(section, IniProfileTextCmd, values.TextCmd);
    ini.WriteIniString(section, IniProfileDestination, values.Destination);
}

} // namespace

bool SaveProfileAs(IniAccess& ini, int n, const ProfileRecord& values, NamePrompt& prompt) {
    if (!IsProfileNumber(n)) {
        return false;
    }
    if (ReadProfileName(ini, n).empty()) {
        const auto name = prompt.Ask(IdsSetProfileNameCaption, IdsEnterProfileName, "");
        if (!name || name->empty()) {
            return false;
        }
        WriteProfileName(ini, n, *name);
    }
    WriteProfileValues(ini, n, values);
    return true;
}

ProfileEditResult RenameOrDeleteProfile(IniAccess& ini, int n, NamePrompt& prompt,
                                        MessageBoxService& messageBoxes) {
    if (!IsProfileNumber(n)) {
        return ProfileEditResult::Unchanged;
    }
    const std::string name = ReadProfileName(ini, n);
    if (name.empty()) {
        messageBoxes.Show(MessageBoxIcon::Error, LoadString(IdsCreateProfileBeforeRenaming));
        return ProfileEditResult::Unchanged;
    }
    // The present name is the initial text, so OK without typing writes the same name again and
    // still gives Renamed.
    const auto answer = prompt.Ask(IdsSetProfileNameCaption, IdsEnterProfileNameOrEmpty, name);
    // No answer means cancelled, while an empty answer asks for deletion; the two must stay apart.
    if (!answer) {
        return ProfileEditResult::Unchanged;
    }
    if (!answer->empty()) {
        WriteProfileName(ini, n, *answer);
        return ProfileEditResult::Renamed;
    }
    if (messageBoxes.Show(MessageBoxIcon::Question, LoadString(IdsConfirmDeleteProfile),
                          MessageBoxButtons::YesNo) != MessageBoxAnswer::Yes) {
        return ProfileEditResult::Unchanged;
    }
    // Name and values share one section, so this one call drops both.
    ini.DeleteSection(ProfileSectionName(n));
    return ProfileEditResult::Deleted;
}

} // namespace nkmidi
