// The "DeviceNames" value of the [Midi] section: the product name of the device that each
// selected slot opens, kept beside the slot numbers of "Devices" so that a slot finds its own
// device whatever number the platform gives it. Programs that do not know the key ignore it.
#pragma once

#include "config/Settings.h"

#include <string>
#include <string_view>

namespace nkmidi {

// "<slot>=<name>" for each selected slot with a name, in slot order, joined by "|"; a "|" or
// "\" inside a name is written with a "\" before it. Example: "0=PedalA:out|3=Drums". A list
// that would end in a blank ends with a "|", since the ini file gives its values back without
// the blanks around them: "0=Pedal 1 |".
std::string EncodeDeviceNames(const DeviceSlotFlags& devices, const DeviceSlotNames& names);

// The names of the value for the selected slots; an entry whose slot is not 0 to 4 or that has no
// "=" is ignored, and a slot named twice keeps its last name. A value as long as the ini file
// reads at most may have been cut: its last entry, which no "|" ends, is dropped, since its name
// may be the start of another.
DeviceSlotNames DecodeDeviceNames(std::string_view list, const DeviceSlotFlags& devices);

// The name as a file of an earlier version gives it back: those wrote a list that ended in a
// blank as it was, and the ini file reads it back without its trailing blanks.
std::string_view DeviceNameAsOlderFilesKeptIt(std::string_view name);

} // namespace nkmidi
