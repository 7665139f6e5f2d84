// The serial port service that the COM switches use: the list of ports present and an open
// port's modem status. Each platform has its own implementation; tests use a fake.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nkmidi {

// What a status read gives: the modem status word (kModem... bits of ComLines.h), or why there
// is none.
struct ModemStatusRead {
    std::optional<std::uint32_t> Status;
    // The read was refused because the device has no modem-status lines (it is no serial port
    // with them): the device is still there, and no later read will do better. Any other
    // failure is a failed read, as that of a port that was unplugged.
    bool NoModemLines = false;
};

// An open port, set up for its modem lines. Closing it is destroying it.
class SerialPort {
public:
    virtual ~SerialPort() = default;
    // Called by the polling thread only.
    virtual ModemStatusRead ReadModemStatus() = 0;
};

enum class SerialOpenStatus {
    Opened,
    OpenFailed,   // the device could not be opened (missing, or held by another program)
    SetupFailed,  // it opened, but its line settings could not be made; it is closed again
    NoModemLines, // it opened, but it refused the status read: no serial port with modem lines
};

struct SerialOpenResult {
    SerialOpenStatus Status = SerialOpenStatus::OpenFailed;
    std::unique_ptr<SerialPort> Port; // set when Opened
    // The system's error number of the call that failed (ENOENT, EBUSY, EACCES, ...), 0 when
    // the platform gives none; what the program reports when a port will not open.
    int SystemError = 0;
};

class SerialPortService {
public:
    virtual ~SerialPortService() = default;
    // The COM numbers of the ports present now, in no particular order; a number may be
    // reported twice.
    virtual std::vector<int> ListComNumbers() = 0;
    // Opens the port of that name exclusively, at 9600 baud 8N1 with no flow control, and sets
    // RTS and DTR to the given levels; a failure to set them is ignored.
    virtual SerialOpenResult Open(const std::string& comName, bool rtsOn, bool dtrOn) = 0;
    // The port as the user is told of it: its name, and its device where the platform has one
    // of its own ("COM5 (/dev/ttyUSB0)").
    virtual std::string PortLabel(const std::string& comName) const { return comName; }
};

} // namespace nkmidi
