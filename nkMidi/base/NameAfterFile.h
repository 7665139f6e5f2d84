// The name that the program gives to what belongs to a file (the title of its boxes after the
// program's file, the event log after the settings file): the file's name without its folder
// and its extension ("/usr/bin/nkMidi" and "C:\Program Files\nkMidi\nkMidi.exe" give "nkMidi",
// "cfg\station2.ini" gives "station2"). A folder ends at either platform's separator; a name
// that is only an extension (".hidden") keeps it; "nkMidi" when nothing is left.
#pragma once

#include <string>
#include <string_view>

namespace nkmidi {

inline std::string NameAfterFile(std::string_view path) {
    const auto separator = path.find_last_of("/\\");
    std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0) {
        name = name.substr(0, dot);
    }
    return name.empty() ? std::string("nkMidi") : std::string(name);
}

} // namespace nkmidi
