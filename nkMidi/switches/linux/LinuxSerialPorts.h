// The serial ports of a Linux machine: the tty devices with hardware behind them, listed
// from /sys/class/tty under their COM names, and the names pinned to device paths in
// [ComPaths]. Ports are opened with termios and read with TIOCMGET.
#pragma once

#include "switches/ComPathPins.h"
#include "switches/SerialPortService.h"
#include "switches/linux/SerialSystemCalls.h"

#include <filesystem>
#include <optional>
#include <string>

namespace nkmidi {

struct LinuxSerialLayout {
    std::filesystem::path TtyClassFolder = "/sys/class/tty";
    std::filesystem::path DeviceFolder = "/dev";
};

class LinuxSerialPorts final : public SerialPortService {
public:
    explicit LinuxSerialPorts(const ComPathPins& pins, LinuxSerialLayout layout = {},
                              const SerialSystemCalls& calls = SystemSerialCalls());

    std::vector<int> ListComNumbers() override;
    SerialOpenResult Open(const std::string& comName, bool rtsOn, bool dtrOn) override;

    // The device path of a COM name: its pin when it is pinned, else its default tty.
    std::optional<std::filesystem::path> DevicePath(const std::string& comName) const;

private:
    const ComPathPins& pins_;
    LinuxSerialLayout layout_;
    const SerialSystemCalls& calls_;
};

} // namespace nkmidi
