// The name under which the program knows a MIDI input device: the product name that the
// service gives, as the platform's device capabilities would hold it.
#pragma once

#include "midi/MidiInputService.h"

#include <cstddef>
#include <optional>
#include <string>

namespace nkmidi {

// Product names are kept to this many bytes, as the platform's device capabilities give them.
inline constexpr std::size_t kMaxProductNameLength = 31;

// Cuts the name to kMaxProductNameLength bytes without splitting a UTF-8 character.
std::string LimitProductName(std::string name);

// The device's name, or none when the service does not list it now or gives it no name.
std::optional<std::string> MidiDeviceNameOf(MidiInputService& service, unsigned device);

} // namespace nkmidi
