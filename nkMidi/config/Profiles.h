// The eight numbered profiles: alternative network and command settings kept in the ini file.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "config/IniAccess.h"
#include "config/Settings.h"

namespace nkmidi {

class MessageBoxService;

inline constexpr int kProfileCount = 8;

inline bool IsProfileNumber(int n) {
    return n >= 1 && n <= kProfileCount;
}

// One value that a profile keeps: its member in the settings and in the profile, and its ini key
// in the profile's section.
template <typename T> struct ProfileValue {
    T Settings::*setting;
    T ProfileRecord::*profile;
    IniId key;
};

// The five values that a profile keeps. Every copy, comparison, read and write of a profile
// goes through this table, so that a value a profile should keep is added here alone.
inline constexpr std::tuple kProfileValues{
    ProfileValue<std::string>{&Settings::BroadcastAddress, &ProfileRecord::BroadcastAddress,
                              IniProfileBroadcastAddress},
    ProfileValue<std::int32_t>{&Settings::Port, &ProfileRecord::Port, IniProfilePort},
    ProfileValue<std::string>{&Settings::ApplicationId, &ProfileRecord::ApplicationId,
                              IniProfileApplicationId},
    ProfileValue<std::string>{&Settings::TextCmd, &ProfileRecord::TextCmd, IniProfileTextCmd},
    ProfileValue<std::string>{&Settings::Destination, &ProfileRecord::Destination,
                              IniProfileDestination},
};

// Calls visit with each row of kProfileValues, in its order.
template <typename Visit> void ForEachProfileValue(Visit&& visit) {
    std::apply([&](const auto&... value) { (visit(value), ...); }, kProfileValues);
}

// The five values of settings as a profile without a name.
ProfileRecord ProfileValuesOf(const Settings& settings);
// Copies the five values of the profile into settings; the rest of settings stays.
void CopyProfileValues(const ProfileRecord& record, Settings& settings);
// The settings dialog control of the first of the five values that is not valid, or 0 when all
// are (CheckNetworkSettings).
int CheckProfileValues(const ProfileRecord& values);

// The ini section of profile slot n: "Profile%d".
std::string ProfileSectionName(int n);

std::string ReadProfileName(const IniAccess& ini, int n);
ProfileRecord ReadProfile(const IniAccess& ini, int n);

// The slot's name when it is defined, otherwise "Profile %d" with n.
std::string ProfileDisplayName(const IniAccess& ini, int n);

// The lowest slot whose name equals name exactly (case-sensitive), or 0. An empty name
// matches nothing.
int FindProfileByName(const IniAccess& ini, const std::string& name);

// Copies the profile's five values into settings and makes n the current profile. Nothing
// is checked, saved or restarted here.
void ApplyProfile(Settings& settings, int& currentProfile, int n, const ProfileRecord& record);

// Applies the profile named startProfile; false when the name is empty or names no profile.
bool ApplyStartProfile(const IniAccess& ini, const std::string& startProfile, Settings& settings,
                       int& currentProfile);

// The lowest defined slot whose five values equal those of settings, or 0.
int FindCurrentProfile(const IniAccess& ini, const Settings& settings);

// What the main window provides for a profile chosen from the tray menu.
class ProfileSelectionHost {
public:
    virtual ~ProfileSelectionHost() = default;
    virtual void UpdateProfileMenu() = 0;
    // NKCOM_close, then NKCOM_init with the main window, 1027, the address and the port.
    virtual void RestartNetwork(const std::string& broadcastAddress, std::int32_t port) = 0;
};

enum class SelectProfileResult { Ignored, Refused, Applied };

// The tray menu's choice of profile n: an undefined or out-of-range slot is ignored; a
// profile with an invalid value is reported and changes nothing; otherwise it is applied,
// saved, the menu rebuilt and the network restarted.
SelectProfileResult SelectProfile(int n, IniAccess& ini, Settings& settings, int& currentProfile,
                                  MessageBoxService& messageBoxes, ProfileSelectionHost& host);

} // namespace nkmidi
