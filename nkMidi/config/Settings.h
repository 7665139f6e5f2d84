// The bridge program's configuration records.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace nkmidi {

inline constexpr int kDeviceSlotCount = 5;
inline constexpr std::int32_t kDefaultPort = 9871;
inline constexpr std::int32_t kDefaultComDevice = 10;
inline constexpr const char* kDefaultApplicationId = "MIDI";
inline constexpr const char* kDefaultTextCmd = "AUXMIDI";
inline constexpr const char* kDefaultProfileBroadcastAddress = "127.255.255.255";

// One flag per MIDI input device slot 0 to 4.
using DeviceSlotFlags = std::array<bool, kDeviceSlotCount>;
// One product name per MIDI input device slot 0 to 4: the device that the selected slot opens,
// wherever the platform numbers it; empty when not known (a file of an older version).
using DeviceSlotNames = std::array<std::string, kDeviceSlotCount>;

// The COM port whose modem-status lines are the switches. A fresh value is all zero with an
// empty port; the defaults of a missing ini key are applied by LoadSettings.
struct ComSettings {
    std::string ComPort;
    std::int32_t ComDevice = 0;
    bool Cts = false;
    bool Dcd = false;
    bool Dsr = false;
    bool Ri = false;
    bool CtsMute = false;
    bool DcdMute = false;
    bool DsrMute = false;
    bool RiMute = false;
    bool RtsOn = false;
    bool DtrOn = false;

    bool operator==(const ComSettings&) const = default;
};

// The whole configuration. A default value holds what an empty ini file loads as.
struct Settings {
    std::string BroadcastAddress;
    std::int32_t Port = kDefaultPort;
    std::string ApplicationId = kDefaultApplicationId;
    std::string Destination;
    DeviceSlotFlags Devices{};
    DeviceSlotNames DeviceNames{};
    bool FilterNoteOff = false;
    std::string TextCmd = kDefaultTextCmd;
    bool ComEnable = false;
    ComSettings Com{.ComPort = {}, .ComDevice = kDefaultComDevice};

    bool operator==(const Settings&) const = default;
};

// One profile: a name and five network and command values. An empty name means the profile
// is undefined.
struct ProfileRecord {
    std::string Name;
    std::string BroadcastAddress = kDefaultProfileBroadcastAddress;
    std::int32_t Port = kDefaultPort;
    std::string ApplicationId;
    std::string TextCmd;
    std::string Destination;

    bool operator==(const ProfileRecord&) const = default;
};

} // namespace nkmidi
