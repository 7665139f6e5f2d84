// Loading and saving the Settings record in the ini file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "config/IniAccess.h"
#include "config/Settings.h"

namespace nkmidi {

// The slots whose device the enumeration found with a non-empty name.
DeviceSlotFlags
PresentDeviceSlots(const std::array<std::optional<std::string>, kDeviceSlotCount>& deviceNames);

// Decodes the "Devices" list: tokens split at single spaces, up to the first empty one; each
// token's leading number selects its slot when the number is 0 to 4. A slot whose device is
// absent stays selected, so that a save never drops the user's choice of it.
DeviceSlotFlags DecodeDevices(std::string_view list);

// The "Devices" list: each selected slot's number followed by one space, in increasing order.
std::string EncodeDevices(const DeviceSlotFlags& devices);

// A port as a section of the ini file holds it: the default port when the key is absent, and 0,
// which the network check refuses, for a value that is not digits 1 to 65535 (the settings are
// then not ready, as with a bad address).
std::int32_t ReadIniPort(const IniAccess& ini, std::string_view section, IniId key);

// Reads the whole configuration; missing keys give their defaults and nothing is checked.
Settings LoadSettings(const IniAccess& ini);

// Writes the whole configuration (never the profile sections), key by key in file order, in one
// save of the file; true when it was saved. With asked, the save is one the user asked for (OK,
// Apply, a profile chosen): its failure is told in those words every time.
bool SaveSettings(IniAccess& ini, const Settings& settings, AskedSaveText asked = {});

} // namespace nkmidi
