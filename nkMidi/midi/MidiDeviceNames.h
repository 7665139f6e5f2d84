// The name under which the program knows a MIDI input device: the product name that the
// service gives, as the platform's device capabilities would hold it.
#pragma once

#include "midi/MidiDeviceSlotSource.h"
#include "midi/MidiInputService.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace nkmidi {

// Product names are kept to this many bytes, as the platform's device capabilities give them.
inline constexpr std::size_t kMaxProductNameLength = 31;

// Cuts the name to kMaxProductNameLength bytes without splitting a UTF-8 character.
std::string LimitProductName(std::string name);

// The device's name, or none when the service does not list it now or gives it no name.
std::optional<std::string> MidiDeviceNameOf(MidiInputService& service, unsigned device);

// The device that a selected slot stands for: the name the settings keep for the slot, else the
// name of the device the slot holds (open, lost or awaited); empty when neither is known.
std::string KnownDeviceName(std::string_view keptName, const DeviceSlotState& state);

// How a notice names the device of a selected slot that is not there: its known name, or
// "selected device" when none is known.
std::string MissingDeviceName(std::string_view keptName, const DeviceSlotState& state);

} // namespace nkmidi
