/*
 * Stands in for the settings dialog where nobody can answer it. RunModal fetches the state of the
 * settings file, has CancelledSettingsLine put the reason into one line, prints it on standard
 * error and reports a cancel. The values it is given are read but not changed.
 */
#include "settings/CancelledSettingsDialog.h"

#include "config/IniAccess.h"
#include "config/Profiles.h"
#include "res/ControlIds.h"
#include "res/Strings.h"

#include <cstdio>

namespace nkmidi {

namespace {

// The offending value in words, as the file holds it, with what it should be.
std::string InvalidValueText(const Settings& settings, const SettingsFileState& file) {
    switch (CheckProfileValues(ProfileValuesOf(settings))) {
    case IdcTextCmd:
        return FormatString("the text command \"%s\" (at most 12 letters and digits)",
                            {settings.TextCmd});
    case IdcBroadcastAddress:
        return FormatString("the broadcast address \"%s\" (an IPv4 address such as "
                            "192.168.1.255)",
                            {settings.BroadcastAddress});
    case IdcPort:
        // The file's own text is quoted when it differs from the number in use, so "nine" appears
        // as written. If both read "0", the number alone is shown.
        if (file.PortText && *file.PortText != std::to_string(settings.Port)) {
            return FormatString("the port \"%s\" (1 to 65535)", {*file.PortText});
        }
        return FormatString("the port %s (1 to 65535)", {std::to_string(settings.Port)});
    case IdcApplicationId:
        return FormatString("the application id \"%s\" (at most 12 characters)",
                            {settings.ApplicationId});
    case IdcDestination:
        return FormatString("the destination \"%s\" (at most 13 characters)",
                            {settings.Destination});
    default:
        return {};
    }
}

} // namespace

std::string StoredPortText(const IniAccess& ini, const std::string& startProfile) {
    const std::string defaultPort = std::to_string(kDefaultPort);
    // FindProfileByName gives 0 when no profile matches; the port then comes from the network
    // section, even if a start profile was named.
    if (const int n = FindProfileByName(ini, startProfile); n != 0) {
        return ini.ReadIniString(ProfileSectionName(n), IniProfilePort, defaultPort);
    }
    return ini.ReadIniString(IniNetwork, IniNetworkPort, defaultPort);
}

std::string CancelledSettingsLine(const SettingsDialogValues& values,
                                  const SettingsFileState& file) {
    std::string reason;
    // Tested first, because the values say nothing about a file that could not be read.
    if (file.ReadProblem) {
        reason = FormatString("the settings file %s cannot be read (%s)",
                              {file.Path, *file.ReadProblem});
    } else if (values.Values.BroadcastAddress.empty() && !values.ValidateOnOpen) {
        // An empty address with no check asked for is taken as nothing stored yet; with a check
        // asked for, it is reported as not valid below.
        reason = FormatString("no settings are stored in %s yet", {file.Path});
        if (file.FolderProblem) {
            reason += FormatString(", and its folder cannot keep them (%s)", {*file.FolderProblem});
        }
    } else {
        const std::string invalid = InvalidValueText(values.Values, file);
        reason = invalid.empty() ? FormatString("the settings in %s are not usable", {file.Path})
                                 : FormatString("the stored settings in %s are not valid: %s",
                                                {file.Path, invalid});
    }
    return "nkMidi: " + reason + "; the settings dialog needs a person; it ends as cancelled.\n";
}

bool CancelledSettingsDialog::RunModal(SettingsDialogValues& values) {
    // Written with fputs, so a "%" in a path or a stored value is printed as it stands.
    std::fputs(CancelledSettingsLine(values, fileState_()).c_str(), stderr);
    return false;
}

} // namespace nkmidi
