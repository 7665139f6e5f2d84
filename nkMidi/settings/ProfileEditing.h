// The profile writes of the settings dialog's save-as buttons: save, rename and delete.
#pragma once

#include "config/IniAccess.h"
#include "config/Settings.h"
#include "settings/NamePrompt.h"

namespace nkmidi {

class MessageBoxService;

// Save as on slot n with values already checked and read from the dialog (their Name is not
// used). An undefined slot is first named through the prompt; a cancelled or empty answer
// writes nothing. A defined slot keeps its name and gets the new values. True when written; a
// save that fails is told, and the file keeps the slot as it was.
bool SaveProfileAs(IniAccess& ini, int n, const ProfileRecord& values, NamePrompt& prompt);

enum class ProfileEditResult { Unchanged, Renamed, Deleted };

// Shift+click on save-as of slot n: an undefined slot is refused with a message; a defined
// one is renamed to the prompt's answer, or deleted after a confirmation that names it when the
// answer is empty. The slot's five values are kept by a rename. A rename or delete that cannot
// be saved is told and gives Unchanged.
ProfileEditResult RenameOrDeleteProfile(IniAccess& ini, int n, NamePrompt& prompt,
                                        MessageBoxService& messageBoxes);

} // namespace nkmidi
