// The serial port service that the COM switches use: the list of ports present and an open
// port's modem status. Each platform has its own implementation; tests use a fake.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nkmidi {

// An open port, set up for its modem lines. Closing it is destroying it.
class SerialPort {
public:
    virtual ~SerialPort() = default;
    // The modem status word (kModem... bits of ComLines.h); nothing when the read failed, as
    // it does for a port that was unplugged. Called by the polling thread only.
    virtual std::optional<std::uint32_t> ReadModemStatus() = 0;
};

enum class SerialOpenStatus {
    Opened,
    OpenFailed,  // the device could not be opened (missing, or held by another program)
    SetupFailed, // it opened, but its line settings could not be made; it is closed again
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
};

} // namespace nkmidi
