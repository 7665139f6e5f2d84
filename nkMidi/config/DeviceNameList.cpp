/*
 * Turns the names of the selected slots into one line of text and back. Encoding escapes the
 * separator and the escape character; decoding collects the characters of an entry, unescaped,
 * until a bare separator hands them to take, which checks the slot and stores the name.
 */
#include "config/DeviceNameList.h"

#include "config/IniFile.h"

namespace nkmidi {
namespace {

constexpr char kSeparator = '|';
constexpr char kEscape = '\\';

// The characters that the ini file takes off the ends of a value.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

std::string EncodeDeviceNames(const DeviceSlotFlags& devices, const DeviceSlotNames& names) {
    std::string list;
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        if (!devices[slot] || names[slot].empty()) {
            continue;
        }
        if (!list.empty()) {
            list += kSeparator;
        }
        list += std::to_string(slot);
        list += '=';
        for (const char c : names[slot]) {
            // Slot 0 with the name "A|B" gives "0=A\|B".
            if (c == kSeparator || c == kEscape) {
                list += kEscape;
            }
            list += c;
        }
    }
    if (!list.empty() && IsBlank(list.back())) {
        list += kSeparator;
    }
    return list;
}

DeviceSlotNames DecodeDeviceNames(std::string_view list, const DeviceSlotFlags& devices) {
    DeviceSlotNames names;
    std::string entry;
    const auto take = [&] {
        const auto equals = entry.find('=');
        // The first "=" must stand right after one digit, so later ones belong to the name:
        // "0=A=B" names slot 0 "A=B".
        if (equals == 1 && entry[0] >= '0' && entry[0] < '0' + kDeviceSlotCount &&
            devices[entry[0] - '0']) {
            names[entry[0] - '0'] = entry.substr(equals + 1);
        }
        entry.clear();
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        // A lone "\" at the very end is kept as an ordinary character.
        if (list[i] == kEscape && i + 1 < list.size()) {
            entry += list[++i];
        } else if (list[i] == kSeparator) {
            take();
        } else {
            entry += list[i];
        }
    }
    if (list.size() < kIniValueCapacity) {
        // After a closing "|" the entry is empty, has no "=" and is ignored.
        take();
    }
    return names;
}

std::string_view DeviceNameAsOlderFilesKeptIt(std::string_view name) {
    while (!name.empty() && IsBlank(name.back())) {
        name.remove_suffix(1);
    }
    return name;
}

} // namespace nkmidi
