// The serial ports of a Linux machine: the tty devices with hardware behind them, listed
// from /sys/class/tty under their COM names, and the names pinned to device paths in
// [ComPaths] when they lead to a terminal device (a null device, a FIFO or a plain file is no
// port). Ports are opened with termios and read with TIOCMGET; a device that refuses TIOCMGET
// has no modem-status lines and does not open.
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
    // The kernel's table of tty drivers, which tells a pinned path that is a terminal device.
    std::filesystem::path TtyDriversFile = "/proc/tty/drivers";
};

class LinuxSerialPorts final : public SerialPortService {
public:
    explicit LinuxSerialPorts(const ComPathPins& pins, LinuxSerialLayout layout = {},
                              const SerialSystemCalls& calls = SystemSerialCalls());

    std::vector<int> ListComNumbers() override;
    SerialOpenResult Open(const std::string& comName, bool rtsOn, bool dtrOn) override;
    // "COM5 (/dev/ttyUSB0)": the name with its device path.
    std::string PortLabel(const std::string& comName) const override;

    // The device path of a COM name: its pin when it is pinned, else its default tty.
    std::optional<std::filesystem::path> DevicePath(const std::string& comName) const;
    // True when [ComPaths] pins the name to a path of its own.
    bool IsPinned(const std::string& comName) const;

    // The device and the system's error of the last Open that failed; none after one that
    // opened. What the opening error dialog can tell the user beyond "Unable to open".
    struct OpenFailure {
        std::filesystem::path Device; // empty when the name has no device
        SerialOpenStatus Status = SerialOpenStatus::OpenFailed;
        int SystemError = 0;
    };
    const std::optional<OpenFailure>& LastOpenFailure() const { return lastFailure_; }

private:
    SerialOpenResult OpenDevice(const std::filesystem::path& path, bool rtsOn, bool dtrOn);

    const ComPathPins& pins_;
    LinuxSerialLayout layout_;
    const SerialSystemCalls& calls_;
    std::optional<OpenFailure> lastFailure_;
};

} // namespace nkmidi
