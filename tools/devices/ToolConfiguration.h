// The configuration that nkMidi reads, found as nkMidi finds it (the default ini file, or the
// one that -a and -i name): the [ComPaths] pins and the RTS and DTR levels of the COM port.
#pragma once

#include "config/IniFile.h"
#include "config/Settings.h"
#include "switches/IniComPathPins.h"

#include <string>

namespace nkdevices {

class ToolConfiguration final {
public:
    // The ini path of nkMidi with the values of -a and -i (empty when not given).
    ToolConfiguration(const std::string& alternateAppdata, const std::string& alternateIni);

    const std::string& IniPath() const { return ini_.Path(); }
    const nkmidi::ComPathPins& Pins() const { return pins_; }
    // The COM settings; their defaults when the file or a key is missing.
    nkmidi::ComSettings ReadComSettings() const;
    // The settings as nkMidi loads them; their defaults when the file or a key is missing.
    nkmidi::Settings ReadSettings() const;
    // The MIDI system chosen in the [Midi] section; empty when none is.
    std::string ReadMidiApi() const;

private:
    // What read gives from the ini file, read through the program's table of names.
    template <typename Read> auto ReadIni(Read read) const;

    nkmidi::IniFile ini_;
    nkmidi::IniComPathPins pins_{ini_};
};

} // namespace nkdevices
