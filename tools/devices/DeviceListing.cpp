/*
 * Builds printable lines for the MIDI inputs and the serial ports, and leaves the printing to the
 * caller. The MIDI list takes two passes: the slots come first and tick off the devices they show,
 * then the devices left unticked follow, with a reason. The serial list follows the order that
 * BuildComPortList gives and looks up each name's path.
 */
#include "DeviceListing.h"

#include "SlotNumbering.h"

#include "config/Settings.h"
#include "midi/MidiDeviceNames.h"
#include "switches/ComPortNames.h"

#include <cstdio>

namespace nkdevices {

std::vector<std::string> ListMidiInputs(nkmidi::MidiInputService& service,
                                        const nkmidi::Settings& settings) {
    // Slots() returns a reference into this object, so it has to live until the last line is
    // built.
    const SlotNumbering numbering(service, settings);
    const nkmidi::MidiInputSlots& slots = numbering.Slots();
    std::vector<std::string> lines;
    std::vector<bool> shown(service.DeviceCount(), false);
    for (int slot = 0; slot < nkmidi::kDeviceSlotCount; ++slot) {
        const std::string number = "  " + std::to_string(slot) + "  ";
        if (const auto device = slots.ShownDeviceNumber(slot)) {
            // The slot's number can lie beyond the count taken above, and must not index past the
            // ticks.
            if (*device < shown.size()) {
                shown[*device] = true;
            }
            lines.push_back(number + slots.MidiDeviceName(static_cast<int>(*device)).value_or("") +
                            (slots.IsOpen(slot) ? "  [selected]" : ""));
        } else if (slots.IsAwaitingDevice(slot) && !slots.OpenedDeviceName(slot).empty()) {
            lines.push_back(number + "(selected: waits for " + slots.OpenedDeviceName(slot) + ")");
        }
    }
    for (unsigned device = 0; device < shown.size(); ++device) {
        if (shown[device]) {
            continue;
        }
        // The missing name is tested first: a nameless device above the slot range gets that
        // reason, and the branches below can dereference the name.
        const auto name = nkmidi::MidiDeviceNameOf(service, device);
        const std::string which = " (device " + std::to_string(device);
        if (!name) {
            lines.push_back("  -  (no name: nkMidi does not offer device " +
                            std::to_string(device) + ")");
        } else if (device >= static_cast<unsigned>(nkmidi::kDeviceSlotCount)) {
            lines.push_back("  -  " + *name + which + ": nkMidi uses devices 0 to " +
                            std::to_string(nkmidi::kDeviceSlotCount - 1) + " only)");
        } else {
            lines.push_back("  -  " + *name + which + ": no row is free for it)");
        }
    }
    return lines;
}

std::vector<std::string> ListSerialPorts(nkmidi::LinuxSerialPorts& ports) {
    std::vector<std::string> lines;
    for (const std::string& name : nkmidi::BuildComPortList(ports.ListComNumbers())) {
        // Pads short names so that the paths align: COM3 gets two spaces of padding, COM10 one.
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
