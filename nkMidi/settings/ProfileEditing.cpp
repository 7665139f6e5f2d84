/*
 * Saves, renames and deletes the profile in a numbered slot of the ini file. Each operation reads
 * the slot's name first, because an empty name marks an undefined slot, and asks the user whatever
 * it needs before it changes anything. It then opens a change collection with the text for a
 * failed save, makes its writes through the same IniAccess, and lets Save decide the result.
 * Leaving early on a cancelled prompt thus has nothing to undo.
 */
#include "settings/ProfileEditing.h"

#include "base/MessageBoxService.h"
#include "config/Profiles.h"
#include "config/SaveFailureNotice.h"
#include "res/Strings.h"

namespace nkmidi {

namespace {

// What a failed save of the profile says: the text with the names filled in, then the file's
// path and the reason.
AskedSaveText ProfileSaveFailure(std::string_view format, std::string first,
                                 std::string second = {}) {
    // The names are moved into the closure, which can outlive this call. The format is kept only
    // as a view, so it must be text that lasts, such as the literals passed below.
    return [format, first = std::move(first), second = std::move(second)](std::string_view path,
                                                                          std::string_view reason) {
        // A format without a second name has three places, for name, path and reason; the rename's
        // has four. The rename's second name is never empty, so the test cannot mistake it.
        return second.empty() ? FormatString(format, {first, path, reason})
                              : FormatString(format, {first, second, path, reason});
    };
}

void WriteProfileName(IniAccess& ini, int n, const std::string& name) {
    ini.WriteIniString(ProfileSectionName(n), IniProfileName, name);
}

std::string ProfileValueText(const std::string& value) {
    return value;
}

std::string ProfileValueText(std::int32_t value) {
    return std::to_string(value);
}

void WriteProfileValues(IniAccess& ini, int n, const ProfileRecord& values) {
    const std::string section = ProfileSectionName(n);
    // Each entry holds a key and a pointer to a ProfileRecord member; the member's type picks the
    // ProfileValueText overload, so text and numbers go through one loop.
    ForEachProfileValue([&](const auto& value) {
        ini.WriteIniString(section, value.key, ProfileValueText(values.*value.profile));
    });
}

} // namespace

bool SaveProfileAs(IniAccess& ini, int n, const ProfileRecord& values, NamePrompt& prompt) {
    if (!IsProfileNumber(n)) {
        return false;
    }
    std::string name = ReadProfileName(ini, n);
    const bool naming = name.empty();
    if (naming) {
        auto answer = prompt.Ask(IdsSetProfileNameCaption, IdsEnterProfileName, "");
        if (!answer || answer->empty()) {
            return false;
        }
        name = std::move(*answer);
    }
    // Collecting must begin before the first write, so that the name and the values are saved
    // together by Save.
    IniChanges save = ini.CollectChanges(
        ProfileSaveFailure("The profile \"%s\" could not be saved in %s: %s.", name));
    if (naming) {
        WriteProfileName(ini, n, name);
    }
    WriteProfileValues(ini, n, values);
    return save.Save();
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
    const auto answer = prompt.Ask(IdsSetProfileNameCaption, IdsEnterProfileNameOrEmpty, name);
    if (!answer) {
        return ProfileEditResult::Unchanged;
    }
    // A name typed in means rename, and only the name's key is written; an empty answer goes on to
    // the deletion question.
    if (!answer->empty()) {
        IniChanges save = ini.CollectChanges(ProfileSaveFailure(
            "The profile \"%s\" could not be renamed \"%s\" in %s: %s.", name, *answer));
        WriteProfileName(ini, n, *answer);
        return save.Save() ? ProfileEditResult::Renamed : ProfileEditResult::Unchanged;
    }
    // The question names the profile it is about.
    if (messageBoxes.Show(MessageBoxIcon::Question,
                          FormatString("%s\n\n\"%s\"", {LoadString(IdsConfirmDeleteProfile), name}),
                          MessageBoxButtons::YesNo) != MessageBoxAnswer::Yes) {
        return ProfileEditResult::Unchanged;
    }
    IniChanges save = ini.CollectChanges(
        ProfileSaveFailure("The profile \"%s\" could not be deleted from %s: %s.", name));
    // The name and the values share this section, so removing it leaves nothing of the profile
    // behind.
    ini.DeleteSection(ProfileSectionName(n));
    return save.Save() ? ProfileEditResult::Deleted : ProfileEditResult::Unchanged;
}

} // namespace nkmidi
