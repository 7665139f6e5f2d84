// Reads and writes of single configuration values, by the numbers of the IniNameTable.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "config/IniFile.h"
#include "config/IniNameTable.h"

namespace nkmidi {

class IniAccess {
public:
    IniAccess(const IniNameTable& names, IniFile& file) : names_(names), file_(file) {}

    const IniNameTable& Names() const { return names_; }
    const std::string& Path() const { return file_.Path(); }
    const IniFile& File() const { return file_; }
    // Why the file cannot be read; nothing when it can be read or does not exist.
    std::optional<std::string> ReadProblem() const { return file_.ReadProblem(); }

    std::string ReadIniString(IniId section, IniId key, std::string_view defaultValue) const;
    // The value by the leading-number rule; the default when the key is absent.
    std::int32_t ReadIniInt(IniId section, IniId key, std::int32_t defaultValue) const;
    // On unless the value is exactly "0"; an absent key is off, an empty value is on.
    bool ReadIniBool(IniId section, IniId key) const;

    void WriteIniString(IniId section, IniId key, std::string_view value);
    void WriteIniInt(IniId section, IniId key, std::int32_t value);
    void WriteIniBool(IniId section, IniId key, bool value);

    // The same for a section known by its name rather than by number (the profile sections).
    std::string ReadIniString(std::string_view section, IniId key,
                              std::string_view defaultValue) const;
    void WriteIniString(std::string_view section, IniId key, std::string_view value);
    void DeleteSection(std::string_view section);
    // The writes made while the result lives are saved to the file once, at its end or at its
    // Save. With asked, they are a save that the user asked for, told in those words when it
    // fails.
    [[nodiscard]] IniChanges CollectChanges(AskedSaveText asked = {}) {
        return IniChanges(file_, std::move(asked));
    }
    // Every key of a section the program does not name by number, with its value.
    std::vector<std::pair<std::string, std::string>> ReadSection(std::string_view section) const {
        return file_.ReadSection(section);
    }

private:
    const IniNameTable& names_;
    IniFile& file_;
};

} // namespace nkmidi
