// The names of the ini sections and keys by number. In each hundred the number ending in 00
// names a section and the following numbers its keys; the profile keys (the 500s) have no
// section entry, because a profile's section is named "Profile%d".
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace nkmidi {

enum IniId : std::uint16_t {
    IniNetwork = 100,
    IniNetworkBroadcastAddress = 101,
    IniNetworkPort = 102,
    IniNetworkApplicationId = 103,
    IniRemoteCmd = 200,
    IniRemoteCmdDestination = 201,
    IniMidi = 300,
    IniMidiDevices = 301,
    IniMidiFilterNoteOff = 302,
    IniMidiTextCmd = 303,
    // A key of this program's own: the names of the selected devices.
    IniMidiDeviceNames = 304,
    // Read on Linux only: the MIDI system chosen once ("alsa" or "jack"); empty to find one.
    IniMidiApi = 305,
    IniCom = 400,
    IniComEnable = 401,
    IniComPort = 402,
    IniComDevice = 403,
    IniComCts = 404,
    IniComCtsMute = 405,
    IniComDcd = 406,
    IniComDcdMute = 407,
    IniComDsr = 408,
    IniComDsrMute = 409,
    IniComRi = 410,
    IniComRiMute = 411,
    IniComRtsOn = 412,
    IniComDtrOn = 413,
    IniProfileName = 501,
    IniProfileBroadcastAddress = 502,
    IniProfilePort = 503,
    IniProfileApplicationId = 504,
    IniProfileTextCmd = 505,
    IniProfileDestination = 506,
    // A section of this program's own: the event log, on unless Enable is 0.
    IniLog = 600,
    IniLogEnable = 601,
};

class IniNameTable {
public:
    void Add(std::uint16_t id, std::string name) { names_[id] = std::move(name); }

    // The name of that number; empty for a number the table does not hold.
    const std::string& Name(std::uint16_t id) const;

private:
    std::map<std::uint16_t, std::string> names_;
};

// The table of every section and key name the program uses.
IniNameTable BuildIniNameTable();

} // namespace nkmidi
