#include "DeviceListing.h"

#include "config/Settings.h"
#include "midi/MidiDeviceNames.h"
#include "switches/ComPortNames.h"

#include <cstdio>

namespace nkdevices {

std::vector<std::string> ListMidiInputs(nkmidi::MidiInputService& service) {
    std::vector<std::string> lines;
    const unsigned count = service.DeviceCount();
    for (unsigned device = 0; device < count; ++device) {
        const auto name = nkmidi::MidiDeviceNameOf(service, device);
        std::string line = "  " + std::to_string(device) + "  ";
        if (!name) {
            line += "(no name: nkMidi does not offer it)";
        } else if (device >= static_cast<unsigned>(nkmidi::kDeviceSlotCount)) {
            line += *name + "  (nkMidi uses devices 0 to " +
                    std::to_string(nkmidi::kDeviceSlotCount - 1) + " only)";
        } else {
            line += *name;
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> ListSerialPorts(nkmidi::LinuxSerialPorts& ports) {
    std::vector<std::string> lines;
    for (const std::string& name : nkmidi::BuildComPortList(ports.ListComNumbers())) {
        char column[16];
        std::snprintf(column, sizeof column, "  %-6s ", name.c_str());
        const auto path = ports.DevicePath(name);
        std::string line = column + (path ? path->string() : std::string("?"));
        if (ports.IsPinned(name)) {
            line += "  [ComPaths]";
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace nkdevices
