// Why a COM port would not open or gave up, told so that an operator can act: the port is
// missing, another program holds it (and which), the user may not open it (and which group to
// join, when joining one helps), or the device has no modem-status lines. The platform gives
// the facts; the texts are made here, the same for the opening error dialog, the program
// without a desktop and nkmidi-devices.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nkmidi {

enum class ComPortFailureKind {
    Missing,
    Busy,
    PermissionDenied,
    NoModemLines,
    SetupFailed, // it opened, but its line settings could not be made
    OpenFailed,  // any other reason the system gives
};

struct ComPortFailure {
    ComPortFailureKind Kind = ComPortFailureKind::OpenFailed;
    std::string Port;   // COM5
    std::string Device; // its device path; empty where the platform has none
    // The system's text for its error ("Permission denied").
    std::string SystemReason;
    // The programs that hold a busy port, "process 1234 (minicom)"; empty when unknown.
    std::vector<std::string> Holders;
    // A group whose members may read and write the device; empty when joining none helps.
    std::string GroupToJoin;
};

// "COM5 (/dev/ttyUSB0)", or the name alone without a device.
std::string ComPortLabel(std::string_view port, std::string_view device);

// The reason in one or two sentences that begin with the port's label, for example
// "COM5 (/dev/pts/3) has no modem-status lines."
std::string DescribeComPortFailure(const ComPortFailure& failure);

} // namespace nkmidi
