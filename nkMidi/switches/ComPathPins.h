// COM names pinned to device paths by the user: the lines of the ini section [ComPaths],
// such as COM3=/dev/serial/by-id/usb-FTDI_..., which keep a COM name on a USB adapter whose
// ttyUSB number changes when it is plugged in again.
#pragma once

#include <string>
#include <vector>

namespace nkmidi {

struct ComPathPin {
    std::string Name; // the key as written, for example COM3
    std::string Path;
};

class ComPathPins {
public:
    virtual ~ComPathPins() = default;
    // The pins as they stand now; read again for every listing, since the file may change.
    virtual std::vector<ComPathPin> ReadComPathPins() const = 0;
};

} // namespace nkmidi
