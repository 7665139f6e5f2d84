// The serial ports as the settings dialog lists them. ComSwitchOperations gives them; tests give
// fakes.
#pragma once

#include <string>
#include <vector>

namespace nkmidi {

class ComPortSource {
public:
    virtual ~ComPortSource() = default;
    // Enumerates the serial ports again (the program-wide ComPortList) and gives their names
    // in the list's order.
    virtual const std::vector<std::string>& EnumerateComPorts() = 0;
    // The port as the list shows it: its name, and its device where the platform has one of its
    // own ("COM3 (/dev/ttyUSB0)"). The settings keep the name alone.
    virtual std::string PortLabel(const std::string& name) const { return name; }
};

} // namespace nkmidi
