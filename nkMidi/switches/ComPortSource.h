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
};

} // namespace nkmidi
