/*
 * Turns each entry of the ini file's ComPaths section into one pin, in the order read.
 */
#include "switches/IniComPathPins.h"

namespace nkmidi {

std::vector<ComPathPin> IniComPathPins::ReadComPathPins() const {
    std::vector<ComPathPin> pins;
    for (auto& [name, path] : file_.ReadSection("ComPaths")) {
        pins.push_back({std::move(name), std::move(path)});
    }
    return pins;
}

} // namespace nkmidi
