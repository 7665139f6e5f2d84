#include "config/Profiles.h"

#include "base/MessageBoxService.h"
#include "config/NetworkSettingsCheck.h"
#include "config/SaveFailureNotice.h"
#include "config/SettingsStore.h"
#include "res/Strings.h"

namespace nkmidi {

namespace {

bool HasProfileValues(const ProfileRecord& record, const Settings& settings) {
    ProfileRecord values = ProfileValuesOf(settings);
    values.Name = record.Name;
    return values == record;
}

// A missing key reads as the profile's default, held in value.
void ReadProfileValue(const IniAccess& ini, const std::string& section, IniId key,
                      std::string& value) {
    value = ini.ReadIniString(section, key, value);
}

void ReadProfileValue(const IniAccess& ini, const std::string& section, IniId key,
                      std::int32_t& value) {
    value = ReadIniPort(ini, section, key);
}

} // namespace

ProfileRecord ProfileValuesOf(const Settings& settings) {
    ProfileRecord record;
    ForEachProfileValue(
        [&](const auto& value) { record.*value.profile = settings.*value.setting; });
    return record;
}

void CopyProfileValues(const ProfileRecord& record, Settings& settings) {
    ForEachProfileValue(
        [&](const auto& value) { settings.*value.setting = record.*value.profile; });
}

int CheckProfileValues(const ProfileRecord& values) {
    return CheckNetworkSettings(values.TextCmd, values.BroadcastAddress, values.Port,
                                values.ApplicationId, values.Destination);
}

std::string ProfileSectionName(int n) {
    return "Profile" + std::to_string(n);
}

std::string ReadProfileName(const IniAccess& ini, int n) {
    return ini.ReadIniString(ProfileSectionName(n), IniProfileName, "");
}

ProfileRecord ReadProfile(const IniAccess& ini, int n) {
    const std::string section = ProfileSectionName(n);
    ProfileRecord record;
    record.Name = ReadProfileName(ini, n);
    ForEachProfileValue([&](const auto& value) {
        ReadProfileValue(ini, section, value.key, record.*value.profile);
    });
    return record;
}

std::string ProfileDisplayName(const IniAccess& ini, int n) {
    std::string name = ReadProfileName(ini, n);
    if (name.empty()) {
        return FormatString(LoadString(IdsProfileNumber), {std::to_string(n)});
    }
    return name;
}

int FindProfileByName(const IniAccess& ini, const std::string& name) {
    // Undefined slots read as an empty name, so without this test an empty search would return the
    // first undefined slot.
    if (name.empty()) {
        return 0;
    }
    for (int n = 1; n <= kProfileCount; ++n) {
        if (ReadProfileName(ini, n) == name) {
            return n;
        }
    }
    return 0;
}

void ApplyProfile(Settings& settings, int& currentProfile, int n, const ProfileRecord& record) {
    CopyProfileValues(record, settings);
    currentProfile = n;
}

bool ApplyStartProfile(const IniAccess& ini, const std::string& startProfile, Settings& settings,
                       int& currentProfile) {
    const int n = FindProfileByName(ini, startProfile);
    if (n == 0) {
        return false;
    }
    ApplyProfile(settings, currentProfile, n, ReadProfile(ini, n));
    return true;
}

int FindCurrentProfile(const IniAccess& ini, const Settings& settings) {
    for (int n = 1; n <= kProfileCount; ++n) {
        const ProfileRecord record = ReadProfile(ini, n);
        if (!record.Name.empty() && HasProfileValues(record, settings)) {
            return n;
        }
    }
    return 0;
}

SelectProfileResult SelectProfile(int n, IniAccess& ini, Settings& settings, int& currentProfile,
                                  MessageBoxService& messageBoxes, ProfileSelectionHost& host) {
    if (!IsProfileNumber(n)) {
        return SelectProfileResult::Ignored;
    }
    const ProfileRecord record = ReadProfile(ini, n);
    if (record.Name.empty()) {
        return SelectProfileResult::Ignored;
    }
    if (CheckProfileValues(record) != 0) {
        messageBoxes.Show(MessageBoxIcon::Error,
                          FormatString(LoadString(IdsProfileInvalid), {record.Name}));
        return SelectProfileResult::Refused;
    }
    ApplyProfile(settings, currentProfile, n, record);
    SaveSettings(ini, settings, SaveFailureText);
    host.UpdateProfileMenu();
    host.RestartNetwork(settings.BroadcastAddress, settings.Port);
    return SelectProfileResult::Applied;
}

} // namespace nkmidi
