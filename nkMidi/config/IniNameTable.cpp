#include "config/IniNameTable.h"

#include <utility>

namespace nkmidi {

// The result is a reference, so the empty fallback is a static that outlives the call. find,
// unlike operator[], adds no entry for an unknown number and works on a const table.
const std::string& IniNameTable::Name(std::uint16_t id) const {
    static const std::string kNone;
    const auto found = names_.find(id);
    return found == names_.end() ? kNone : found->second;
}

IniNameTable BuildIniNameTable() {
    static const std::pair<std::uint16_t, const char*> kNames[] = {
        {IniNetwork, "Network"},
        {IniNetworkBroadcastAddress, "BroadcastAddress"},
        {IniNetworkPort, "Port"},
        {IniNetworkApplicationId, "ApplicationId"},
        {IniRemoteCmd, "RemoteCmd"},
        {IniRemoteCmdDestination, "Destination"},
        {IniMidi, "Midi"},
        {IniMidiDevices, "Devices"},
        {IniMidiFilterNoteOff, "FilterNoteOff"},
        {IniMidiTextCmd, "TextCmd"},
        {IniMidiDeviceNames, "DeviceNames"},
        {IniMidiApi, "Api"},
        {IniCom, "Com"},
        {IniComEnable, "Enable"},
        {IniComPort, "Port"},
        {IniComDevice, "Device"},
        {IniComCts, "Cts"},
        {IniComCtsMute, "CtsMute"},
        {IniComDcd, "Dcd"},
        {IniComDcdMute, "DcdMute"},
        {IniComDsr, "Dsr"},
        {IniComDsrMute, "DsrMute"},
        {IniComRi, "Ri"},
        {IniComRiMute, "RiMute"},
        {IniComRtsOn, "RtsOn"},
        {IniComDtrOn, "DtrOn"},
        {IniProfileName, "Name"},
        {IniProfileBroadcastAddress, "BroadcastAddress"},
        {IniProfilePort, "Port"},
        {IniProfileApplicationId, "ApplicationId"},
        {IniProfileTextCmd, "TextCmd"},
        {IniProfileDestination, "Destination"},
        {IniLog, "Log"},
        {IniLogEnable, "Enable"},
    };
    IniNameTable table;
    for (const auto& [id, name] : kNames) {
        table.Add(id, name);
    }
    return table;
}

} // namespace nkmidi
