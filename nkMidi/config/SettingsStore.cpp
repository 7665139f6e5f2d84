#include "config/SettingsStore.h"

#include "config/DeviceNameList.h"
#include "config/LeadingNumber.h"
#include "config/PortText.h"

namespace nkmidi {

namespace {

// The flags of the COM section in the order of their keys.
struct ComFlagKey {
    IniId key;
    // A pointer to member, so one loop can reach each flag of whichever ComSettings it is given.
    bool ComSettings::*flag;
};

// Loading and saving both walk this table: a new flag needs its row here to be read and written,
// and the row order is the write order.
constexpr ComFlagKey kComFlagKeys[] = {
    {IniComCts, &ComSettings::Cts},     {IniComCtsMute, &ComSettings::CtsMute},
    {IniComDcd, &ComSettings::Dcd},     {IniComDcdMute, &ComSettings::DcdMute},
    {IniComDsr, &ComSettings::Dsr},     {IniComDsrMute, &ComSettings::DsrMute},
    {IniComRi, &ComSettings::Ri},       {IniComRiMute, &ComSettings::RiMute},
    {IniComRtsOn, &ComSettings::RtsOn}, {IniComDtrOn, &ComSettings::DtrOn},
};

ComSettings LoadComSettings(const IniAccess& ini) {
    ComSettings com;
    com.ComPort = ini.ReadIniString(IniCom, IniComPort, "");
    // The fresh record holds 0 here; the default of 10 comes from this read.
    com.ComDevice = ini.ReadIniInt(IniCom, IniComDevice, kDefaultComDevice);
    for (const auto& [key, flag] : kComFlagKeys) {
        com.*flag = ini.ReadIniBool(IniCom, key);
    }
    return com;
}

} // namespace

DeviceSlotFlags
PresentDeviceSlots(const std::array<std::optional<std::string>, kDeviceSlotCount>& deviceNames) {
    DeviceSlotFlags present{};
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        // A slot without a value and a slot with an empty name both count as absent.
        present[slot] = deviceNames[slot].has_value() && !deviceNames[slot]->empty();
    }
    return present;
}

DeviceSlotFlags DecodeDevices(std::string_view list) {
    DeviceSlotFlags devices{};
    while (!list.empty()) {
        const auto space = list.find(' ');
        const std::string_view token = list.substr(0, space);
        // Two spaces in a row, or a leading one, end the list: "0 2  4" selects slots 0 and 2 but
        // not 4.
        if (token.empty()) {
            break;
        }
        const std::int32_t slot = ParseLeadingNumber(token);
        // Numbers outside the slots are skipped without ending the list, so "7 1" selects slot 1
        // alone.
        if (slot >= 0 && slot < kDeviceSlotCount) {
            devices[slot] = true;
        }
        if (space == std::string_view::npos) {
            break;
        }
        // The space that EncodeDevices puts after the last number leaves an empty list here, which
        // ends the loop.
        list.remove_prefix(space + 1);
    }
    return devices;
}

// Slots 0 and 3 give "0 3 "; no selection gives an empty string.
std::string EncodeDevices(const DeviceSlotFlags& devices) {
    std::string list;
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        if (devices[slot]) {
            list += std::to_string(slot);
            list += ' ';
        }
    }
    return list;
}

std::int32_t ReadIniPort(const IniAccess& ini, std::string_view section, IniId key) {
    return ParsePortText(ini.ReadIniString(section, key, std::to_string(kDefaultPort))).value_or(0);
}

Settings LoadSettings(const IniAccess& ini) {
    Settings settings;
    settings.BroadcastAddress = ini.ReadIniString(IniNetwork, IniNetworkBroadcastAddress, "");
    settings.Port = ReadIniPort(ini, ini.Names().Name(IniNetwork), IniNetworkPort);
    settings.ApplicationId =
        ini.ReadIniString(IniNetwork, IniNetworkApplicationId, kDefaultApplicationId);
    settings.Destination = ini.ReadIniString(IniRemoteCmd, IniRemoteCmdDestination, "");
    settings.FilterNoteOff = ini.ReadIniBool(IniMidi, IniMidiFilterNoteOff);
    settings.TextCmd = ini.ReadIniString(IniMidi, IniMidiTextCmd, kDefaultTextCmd);
    settings.Devices = DecodeDevices(ini.ReadIniString(IniMidi, IniMidiDevices, ""));
    settings.DeviceNames =
        DecodeDeviceNames(ini.ReadIniString(IniMidi, IniMidiDeviceNames, ""), settings.Devices);
    settings.ComEnable = ini.ReadIniBool(IniCom, IniComEnable);
    settings.Com = LoadComSettings(ini);
    return settings;
}

bool SaveSettings(IniAccess& ini, const Settings& settings, AskedSaveText asked) {
    IniChanges oneSave = ini.CollectChanges(std::move(asked));
    ini.WriteIniString(IniNetwork, IniNetworkBroadcastAddress, settings.BroadcastAddress);
    ini.WriteIniInt(IniNetwork, IniNetworkPort, settings.Port);
    ini.WriteIniString(IniNetwork, IniNetworkApplicationId, settings.ApplicationId);
    ini.WriteIniString(IniRemoteCmd, IniRemoteCmdDestination, settings.Destination);
    ini.WriteIniBool(IniMidi, IniMidiFilterNoteOff, settings.FilterNoteOff);
    ini.WriteIniString(IniMidi, IniMidiTextCmd, settings.TextCmd);
    ini.WriteIniString(IniMidi, IniMidiDevices, EncodeDevices(settings.Devices));
    // Written once a selected slot has a name, so that a file without any reads as before; a
    // list left from an earlier selection names no slot that is selected now.
    if (const std::string names = EncodeDeviceNames(settings.Devices, settings.DeviceNames);
        !names.empty()) {
        ini.WriteIniString(IniMidi, IniMidiDeviceNames, names);
    }
    ini.WriteIniBool(IniCom, IniComEnable, settings.ComEnable);
    ini.WriteIniString(IniCom, IniComPort, settings.Com.ComPort);
    ini.WriteIniInt(IniCom, IniComDevice, settings.Com.ComDevice);
    for (const auto& [key, flag] : kComFlagKeys) {
        ini.WriteIniBool(IniCom, key, settings.Com.*flag);
    }
    return oneSave.Save();
}

} // namespace nkmidi
