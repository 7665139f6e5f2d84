/*
 * Builds device names for settings and notices: service names are checked and shortened, while
 * slot names fall back from the kept one to the last opened.
 */
#include "midi/MidiDeviceNames.h"

#include "res/Strings.h"

namespace nkmidi {

std::string LimitProductName(std::string name) {
    if (name.size() <= kMaxProductNameLength) {
        return name;
    }
    std::size_t length = kMaxProductNameLength;
    // name[length] is the first byte cut off; while it continues a character, the cut moves back.
    // A two-byte character at bytes 30 and 31 gives length 30, dropping it whole.
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) {
        --length;
    }
    name.resize(length);
    return name;
}

std::optional<std::string> MidiDeviceNameOf(MidiInputService& service, unsigned device) {
    std::string name;
    if (device >= service.DeviceCount() || service.DeviceName(device, name) != MidiResult::Ok ||
        name.empty()) {
        return std::nullopt;
    }
    return LimitProductName(std::move(name));
}

std::string KnownDeviceName(std::string_view keptName, const DeviceSlotState& state) {
    return !keptName.empty() ? std::string(keptName) : state.OpenedName;
}

std::string MissingDeviceName(std::string_view keptName, const DeviceSlotState& state) {
    std::string name = KnownDeviceName(keptName, state);
    return !name.empty() ? name : std::string(LoadString(IdsSelectedDevice));
}

} // namespace nkmidi
