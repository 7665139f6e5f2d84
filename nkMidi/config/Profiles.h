// The eight numbered profiles: alternative network and command settings kept in the ini file.
#pragma once

#include <cstdint>
#include <string>

#include "config/IniAccess.h"
#include "config/Settings.h"

namespace nkmidi {

class MessageBoxService;

inline constexpr int kProfileCount = 8;

inline bool IsProfileNumber(int n) {
    return n >= 1 && n <= kProfileCount;
}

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
