// The [ComPaths] pins of an ini file, read again only when the file's text has changed.
#pragma once

#include "config/IniFile.h"
#include "switches/ComPathPins.h"

namespace nkmidi {

class IniComPathPins final : public ComPathPins {
public:
    // The file must outlive the pins.
    explicit IniComPathPins(const IniFile& file) : file_(file) {}

private:
    std::vector<ComPathPin> ReadComPathPins() const override {
        std::vector<ComPathPin> pins;
        for (auto& [name, path] : file_.ReadSection("ComPaths")) {
            pins.push_back({std::move(name), std::move(path)});
        }
        return pins;
    }
    std::optional<std::uint64_t> PinsVersion() const override { return file_.ContentVersion(); }

    const IniFile& file_;
};

} // namespace nkmidi
