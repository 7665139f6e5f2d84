// The serial ports of a Windows computer: the registry list HKLM\HARDWARE\DEVICEMAP\SERIALCOMM
// and the ports opened through the serial communications functions, read with
// GetCommModemStatus.
#pragma once

#include "switches/SerialPortService.h"

namespace nkmidi {

// What a port is set up with: 9600 baud 8N1 without flow control, reads that return at once,
// writes that give up after 5 s, driver queues of 10000 bytes each way.
inline constexpr unsigned long kComBaudRate = 9600;
inline constexpr unsigned long kComQueueSize = 10000;
inline constexpr unsigned long kComWriteTimeoutMilliseconds = 5000;

class WinSerialPorts final : public SerialPortService {
public:
    std::vector<int> ListComNumbers() override;
    SerialOpenResult Open(const std::string& comName, bool rtsOn, bool dtrOn) override;
};

} // namespace nkmidi
