/*
 * Gives typed reads and writes over a profile file that holds only text. Numbers and flags are
 * converted to and from strings, and names_ turns section and key ids into names. Reads and writes
 * of values all end in the two string overloads that take the section by name, which pass them to
 * file_.
 */
#include "config/IniAccess.h"

#include "config/LeadingNumber.h"

namespace nkmidi {

std::string IniAccess::ReadIniString(IniId section, IniId key,
                                     std::string_view defaultValue) const {
    return ReadIniString(names_.Name(section), key, defaultValue);
}

// The default is turned into text and parsed like a stored value, so both take the same path.
std::int32_t IniAccess::ReadIniInt(IniId section, IniId key, std::int32_t defaultValue) const {
    return ParseLeadingNumber(ReadIniString(section, key, std::to_string(defaultValue)));
}

// Compares with the exact text "0", so a value such as "00" or "no" reads as true.
bool IniAccess::ReadIniBool(IniId section, IniId key) const {
    return ReadIniString(section, key, "0") != "0";
}

void IniAccess::WriteIniString(IniId section, IniId key, std::string_view value) {
    WriteIniString(names_.Name(section), key, value);
}

void IniAccess::WriteIniInt(IniId section, IniId key, std::int32_t value) {
    WriteIniString(section, key, std::to_string(value));
}

void IniAccess::WriteIniBool(IniId section, IniId key, bool value) {
    WriteIniString(section, key, value ? "1" : "0");
}

std::string IniAccess::ReadIniString(std::string_view section, IniId key,
                                     std::string_view defaultValue) const {
    return file_.ReadString(section, names_.Name(key), defaultValue);
}

void IniAccess::WriteIniString(std::string_view section, IniId key, std::string_view value) {
    file_.WriteString(section, names_.Name(key), value);
}

void IniAccess::DeleteSection(std::string_view section) {
    file_.DeleteSection(section);
}

} // namespace nkmidi
