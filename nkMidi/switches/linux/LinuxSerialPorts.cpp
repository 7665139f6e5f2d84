#include "switches/linux/LinuxSerialPorts.h"

#include "switches/ComLines.h"
#include "switches/ComPortFailure.h"
#include "switches/ComPortNames.h"
#include "switches/linux/TtyDrivers.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sys/file.h>
#include <sys/ioctl.h>

namespace nkmidi {

namespace {

// The pins by COM number, as read the last time the pins changed.
std::map<int, std::filesystem::path> PinsByNumber(const ComPathPins& pins) {
    return pins.Current()->ByNumber();
}

// A port with a driver and hardware behind it. The serial driver of PCs registers every port it
// may have (ttyS0 to ttyS31) and marks those without a UART with type 0 in their class entry;
// USB and ACM ports have no type and always have their hardware.
bool IsPortWithHardware(const std::filesystem::path& classEntry) {
    std::error_code missing;
    if (!std::filesystem::exists(classEntry / "device" / "driver", missing)) {
        return false;
    }
    std::ifstream typeFile(classEntry / "type");
    int type = -1;
    return !(typeFile >> type) || type != 0;
}

template <typename Call> int RetryOnInterrupt(Call call) {
    int result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

std::uint32_t ModemStatusOfTiocm(int bits) {
    std::uint32_t status = 0;
    status |= (bits & TIOCM_CTS) ? kModemCtsOn : 0;
    status |= (bits & TIOCM_DSR) ? kModemDsrOn : 0;
    status |= (bits & TIOCM_RNG) ? kModemRingOn : 0;
    status |= (bits & TIOCM_CAR) ? kModemRlsdOn : 0;
    return status;
}

// The answers of a status read from a device that has no modem-status lines: a terminal
// without them (a pseudo-terminal), or no terminal at all. A device that went away answers
// with EIO, ENXIO or ENODEV instead.
bool MeansNoModemLines(int systemError) {
    return systemError == ENOTTY || systemError == EINVAL;
}

int ReadModemBits(const SerialSystemCalls& calls, int descriptor, int& bits) {
    return RetryOnInterrupt([&] { return calls.Ioctl(descriptor, TIOCMGET, &bits); });
}

void SetModemOutput(const SerialSystemCalls& calls, int descriptor, int line, bool on) {
    int bits = line;
    RetryOnInterrupt([&] { return calls.Ioctl(descriptor, on ? TIOCMBIS : TIOCMBIC, &bits); });
}

// 9600 baud, 8 data bits, no parity, one stop bit, raw, no flow control, and no hang-up on
// close, so that RTS and DTR are not dropped by the system when the port closes.
void MakeSwitchLineSettings(termios& attributes) {
    cfmakeraw(&attributes);
    cfsetispeed(&attributes, B9600);
    cfsetospeed(&attributes, B9600);
    attributes.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS | HUPCL);
    attributes.c_cflag |= CS8 | CLOCAL | CREAD;
    attributes.c_iflag &= ~(IXON | IXOFF | IXANY);
    attributes.c_cc[VMIN] = 0;
    attributes.c_cc[VTIME] = 0;
}

class LinuxSerialPort final : public SerialPort {
public:
    LinuxSerialPort(const SerialSystemCalls& calls, int descriptor)
        : calls_(calls), descriptor_(descriptor) {}
    ~LinuxSerialPort() override { calls_.Close(descriptor_); }
    LinuxSerialPort(const LinuxSerialPort&) = delete;
    LinuxSerialPort& operator=(const LinuxSerialPort&) = delete;

    // Every failure but an interruption is a failed read; those that mean the device has no
    // modem-status lines say so.
    ModemStatusRead ReadModemStatus() override {
        int bits = 0;
        if (ReadModemBits(calls_, descriptor_, bits) < 0) {
            return {std::nullopt, MeansNoModemLines(errno)};
        }
        return {ModemStatusOfTiocm(bits)};
    }

private:
    const SerialSystemCalls& calls_;
    int descriptor_;
};

} // namespace

LinuxSerialPorts::LinuxSerialPorts(const ComPathPins& pins, LinuxSerialLayout layout,
                                   const SerialSystemCalls& calls)
    : pins_(pins), layout_(std::move(layout)), calls_(calls) {}

std::vector<int> LinuxSerialPorts::ListComNumbers() {
    const auto pins = PinsByNumber(pins_);
    std::vector<int> numbers;
    std::error_code error;
    std::filesystem::directory_iterator entry(layout_.TtyClassFolder, error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const auto number = ComNumberOfTty(entry->path().filename().string());
        if (number && !pins.contains(*number) && IsPortWithHardware(entry->path())) {
            numbers.push_back(*number);
        }
    }
    for (const auto& [number, path] : pins) {
        if (IsTtyDevice(path, layout_.TtyDriversFile)) {
            numbers.push_back(number);
        }
    }
    return numbers;
}

std::optional<std::filesystem::path>
LinuxSerialPorts::DevicePath(const std::string& comName) const {
    const int number = ComNumberOfName(comName);
    if (number == 0) {
        return std::nullopt;
    }
    const auto pins = PinsByNumber(pins_);
    if (const auto pin = pins.find(number); pin != pins.end()) {
        return pin->second;
    }
    if (const auto tty = TtyOfComNumber(number)) {
        return layout_.DeviceFolder / *tty;
    }
    return std::nullopt;
}

bool LinuxSerialPorts::IsPinned(const std::string& comName) const {
    const int number = ComNumberOfName(comName);
    return number != 0 && PinsByNumber(pins_).contains(number);
}

std::string LinuxSerialPorts::PortLabel(const std::string& comName) const {
    const auto path = DevicePath(comName);
    return ComPortLabel(comName, path ? path->string() : std::string());
}

SerialOpenResult LinuxSerialPorts::Open(const std::string& comName, bool rtsOn, bool dtrOn) {
    const auto path = DevicePath(comName);
    if (!path) {
        lastFailure_ = OpenFailure{{}, SerialOpenStatus::OpenFailed, ENOENT};
        return {SerialOpenStatus::OpenFailed, nullptr, ENOENT};
    }
    SerialOpenResult result = OpenDevice(*path, rtsOn, dtrOn);
    if (result.Status == SerialOpenStatus::Opened) {
        lastFailure_.reset();
    } else {
        lastFailure_ = OpenFailure{*path, result.Status, result.SystemError};
    }
    return result;
}

SerialOpenResult LinuxSerialPorts::OpenDevice(const std::filesystem::path& path, bool rtsOn,
                                              bool dtrOn) {
    // Without O_NONBLOCK the open would wait for DCD; no data is ever read, so the descriptor
    // may stay non-blocking.
    const int descriptor = RetryOnInterrupt(
        [&] { return calls_.Open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); });
    if (descriptor < 0) {
        return {SerialOpenStatus::OpenFailed, nullptr, errno};
    }
    auto port = std::make_unique<LinuxSerialPort>(calls_, descriptor);

    // Exclusive use: TIOCEXCL keeps other programs out (except privileged ones), and the
    // advisory lock finds a port that another program holds in the same way.
    if (RetryOnInterrupt([&] { return calls_.Flock(descriptor, LOCK_EX | LOCK_NB); }) < 0) {
        // Held by another program: the same answer as the exclusive open of a busy port.
        return {SerialOpenStatus::OpenFailed, nullptr, errno == EWOULDBLOCK ? EBUSY : errno};
    }
    // A device without modem-status lines is told at once, before anything is set on it.
    if (int bits = 0; ReadModemBits(calls_, descriptor, bits) < 0 && MeansNoModemLines(errno)) {
        return {SerialOpenStatus::NoModemLines, nullptr, errno};
    }
    termios attributes{};
    if (calls_.Ioctl(descriptor, TIOCEXCL, nullptr) < 0 ||
        RetryOnInterrupt([&] { return calls_.GetAttributes(descriptor, &attributes); }) < 0) {
        return {SerialOpenStatus::SetupFailed, nullptr, errno};
    }
    MakeSwitchLineSettings(attributes);
    if (RetryOnInterrupt([&] { return calls_.SetAttributes(descriptor, TCSANOW, &attributes); }) <
        0) {
        return {SerialOpenStatus::SetupFailed, nullptr, errno};
    }

    // The system raised RTS and DTR when the port opened; the configured levels apply at once.
    SetModemOutput(calls_, descriptor, TIOCM_RTS, rtsOn);
    SetModemOutput(calls_, descriptor, TIOCM_DTR, dtrOn);
    return {SerialOpenStatus::Opened, std::move(port)};
}

} // namespace nkmidi
