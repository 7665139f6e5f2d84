#include "switches/win/WinSerialPorts.h"

#include "switches/ComLines.h"
#include "switches/ComPortNames.h"

#include <windows.h>

namespace nkmidi {

namespace {

constexpr const char* kSerialCommKey = "HARDWARE\\DEVICEMAP\\SERIALCOMM";
// Value names of up to 255 characters; data of up to 31 bytes, always ending in a zero.
constexpr DWORD kValueNameSize = 256;
constexpr DWORD kValueDataSize = 31;

class WinSerialPort final : public SerialPort {
public:
    explicit WinSerialPort(HANDLE handle) : handle_(handle) {}
    // RTS and DTR are left as they are; closing the handle is all.
    ~WinSerialPort() override { CloseHandle(handle_); }
    WinSerialPort(const WinSerialPort&) = delete;
    WinSerialPort& operator=(const WinSerialPort&) = delete;

    // The MS_..._ON bits of Windows are the program's own modem status bits. Every failure
    // counts as a failed read, as for a port that was unplugged.
    ModemStatusRead ReadModemStatus() override {
        DWORD status = 0;
        if (!GetCommModemStatus(handle_, &status)) {
            return {};
        }
        return {static_cast<std::uint32_t>(status) &
                (kModemCtsOn | kModemDsrOn | kModemRingOn | kModemRlsdOn)};
    }

private:
    HANDLE handle_;
};

bool SetUpLines(HANDLE handle) {
    COMMTIMEOUTS timeouts = {};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.WriteTotalTimeoutConstant = kComWriteTimeoutMilliseconds;
    if (!SetCommTimeouts(handle, &timeouts)) {
        return false;
    }
    DCB dcb = {};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(handle, &dcb)) {
        return false;
    }
    dcb.BaudRate = kComBaudRate;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    return SetCommState(handle, &dcb) && SetupComm(handle, kComQueueSize, kComQueueSize);
}

} // namespace

std::vector<int> WinSerialPorts::ListComNumbers() {
    std::vector<int> numbers;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSerialCommKey, 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
        return numbers;
    }
    for (DWORD index = 0;; ++index) {
        char name[kValueNameSize];
        DWORD nameSize = kValueNameSize;
        BYTE data[kValueDataSize + 1] = {};
        DWORD dataSize = kValueDataSize;
        DWORD type = 0;
        const LONG result =
            RegEnumValueA(key, index, name, &nameSize, nullptr, &type, data, &dataSize);
        if (result == ERROR_NO_MORE_ITEMS) {
            break;
        }
        // A value that does not fit the buffers is passed over, and so is one of another type.
        if (result != ERROR_SUCCESS || type != REG_SZ) {
            continue;
        }
        const int number = ComNumberOfRegistryValue(reinterpret_cast<const char*>(data));
        if (number != 0) {
            numbers.push_back(number);
        }
    }
    RegCloseKey(key);
    return numbers;
}

SerialOpenResult WinSerialPorts::Open(const std::string& comName, bool rtsOn, bool dtrOn) {
    const std::string path = "\\\\.\\" + comName;
    const HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return {SerialOpenStatus::OpenFailed, nullptr};
    }
    if (!SetUpLines(handle)) {
        CloseHandle(handle);
        return {SerialOpenStatus::SetupFailed, nullptr};
    }
    // A port without these lines refuses them; that is not an error of the port.
    EscapeCommFunction(handle, rtsOn ? SETRTS : CLRRTS);
    EscapeCommFunction(handle, dtrOn ? SETDTR : CLRDTR);
    return {SerialOpenStatus::Opened, std::make_unique<WinSerialPort>(handle)};
}

} // namespace nkmidi
