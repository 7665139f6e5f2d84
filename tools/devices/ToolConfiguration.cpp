/*
 * Finds the ini path once, when the object is built, and then reads the file anew for each
 * question. Every public read goes through ReadIni, which sets up the name table, file and
 * accessor and hands the accessor to a small function that picks the result.
 */
#include "ToolConfiguration.h"

#include "app/ConfigLocation.h"
#include "app/linux/LinuxFolderSystem.h"
#include "config/IniAccess.h"
#include "config/IniNameTable.h"
#include "config/SettingsStore.h"

namespace nkdevices {

namespace {

std::string IniPathOf(const std::string& alternateAppdata, const std::string& alternateIni) {
    nkmidi::LinuxFolderSystem folders;
    const std::string program = folders.ProgramPath();
    // The slash stays: "/opt/nk/tool" gives "/opt/nk/". Without a slash, npos + 1 wraps to 0 and
    // the folder is empty.
    const std::string programFolder = program.substr(0, program.rfind('/') + 1);
    nkmidi::ConfigLocation location =
        nkmidi::DefaultConfigLocation(folders.ApplicationDataFolder(), programFolder);
    if (!alternateAppdata.empty()) {
        nkmidi::ApplyAlternateAppdata(location, alternateAppdata);
    }
    // Applied last, so -i works on the location that -a has already changed; an empty -i is passed
    // on too.
    nkmidi::ApplyAlternateIni(location, alternateIni);
    return location.IniPath;
}

} // namespace

ToolConfiguration::ToolConfiguration(const std::string& alternateAppdata,
                                     const std::string& alternateIni)
    : ini_(IniPathOf(alternateAppdata, alternateIni)) {}

template <typename Read> auto ToolConfiguration::ReadIni(Read read) const {
    const nkmidi::IniNameTable names = nkmidi::BuildIniNameTable();
    // The names, file and accessor end with this call, so read must return a value that stands by
    // itself.
    nkmidi::IniFile file(ini_.Path());
    const nkmidi::IniAccess access(names, file);
    return read(access);
}

nkmidi::ComSettings ToolConfiguration::ReadComSettings() const {
    return ReadIni([](const nkmidi::IniAccess& ini) { return nkmidi::LoadSettings(ini).Com; });
}

nkmidi::Settings ToolConfiguration::ReadSettings() const {
    return ReadIni([](const nkmidi::IniAccess& ini) { return nkmidi::LoadSettings(ini); });
}

std::string ToolConfiguration::ReadMidiApi() const {
    return ReadIni([](const nkmidi::IniAccess& ini) {
        return ini.ReadIniString(nkmidi::IniMidi, nkmidi::IniMidiApi, "");
    });
}

} // namespace nkdevices
