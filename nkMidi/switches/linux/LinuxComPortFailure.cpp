/*
 * Turns the bare result of a failed open into facts that can be put to the user. The status and
 * error number kept by the port service pick one kind of failure, and only a busy or refused
 * device is looked into further, through its holders or its owning group. That look happens when
 * the reason is asked for, not when the open failed, so the holders may have changed since.
 */
#include "switches/linux/LinuxComPortFailure.h"

#include "base/SystemErrorText.h"
#include "switches/linux/DeviceHolders.h"
#include "switches/linux/SerialAccessHint.h"

#include <cerrno>

namespace nkmidi {

namespace {

bool MeansMissing(int systemError) {
    // ENODEV and ENXIO count too: the node can still exist with no device behind it.
    return systemError == ENOENT || systemError == ENODEV || systemError == ENXIO;
}

std::vector<std::string> HolderNames(const std::filesystem::path& device,
                                     const std::filesystem::path& procRoot) {
    std::vector<std::string> names;
    for (const HoldingProcess& holder : ProcessesHolding(device, procRoot)) {
        // Pid 812 running cat gives "process 812 (cat)".
        names.push_back("process " + std::to_string(holder.Pid) + " (" + holder.Command + ")");
    }
    return names;
}

} // namespace

ComPortFailure ExamineOpenFailure(const std::string& comName, const std::filesystem::path& device,
                                  SerialOpenStatus status, int systemError,
                                  const std::filesystem::path& procRoot) {
    ComPortFailure failure;
    failure.Port = comName;
    failure.Device = device.string();
    failure.SystemReason = systemError != 0 ? SystemErrorText(systemError) : "unknown error";
    // The status is tested first because its error number, ENOTTY or EINVAL, matches none of the
    // tests below.
    if (status == SerialOpenStatus::NoModemLines) {
        failure.Kind = ComPortFailureKind::NoModemLines;
    } else if (device.empty() || MeansMissing(systemError)) {
        failure.Kind = ComPortFailureKind::Missing;
    } else if (IsPermissionError(systemError)) {
        failure.Kind = ComPortFailureKind::PermissionDenied;
        if (const auto ownership = DeviceOwnershipOf(device)) {
            failure.GroupToJoin = GroupToJoin(*ownership);
        }
    } else if (systemError == EBUSY) {
        failure.Kind = ComPortFailureKind::Busy;
        // May stay empty, since only processes whose descriptors the caller may read are found.
        failure.Holders = HolderNames(device, procRoot);
    } else if (status == SerialOpenStatus::SetupFailed) {
        failure.Kind = ComPortFailureKind::SetupFailed;
    } else {
        failure.Kind = ComPortFailureKind::OpenFailed;
    }
    return failure;
}

// comName only labels the text; the failure is that of the last Open, whatever its name.
std::string DescribeLastOpenFailure(const LinuxSerialPorts& ports, const std::string& comName) {
    const auto& failure = ports.LastOpenFailure();
    if (!failure) {
        return {};
    }
    return DescribeComPortFailure(
        ExamineOpenFailure(comName, failure->Device, failure->Status, failure->SystemError));
}

} // namespace nkmidi
