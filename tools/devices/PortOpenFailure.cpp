/*
 * Turns a failed open into an exit code and a message. ExamineOpenFailure works out the cause
 * once, and both parts of the report come from that one result, so they cannot disagree.
 */
#include "PortOpenFailure.h"

#include "switches/linux/LinuxComPortFailure.h"

namespace nkdevices {

namespace {

DevicesExit ExitOf(nkmidi::ComPortFailureKind kind) {
    switch (kind) {
    case nkmidi::ComPortFailureKind::Missing:
        return ExitPortMissing;
    case nkmidi::ComPortFailureKind::Busy:
        return ExitPortBusy;
    case nkmidi::ComPortFailureKind::PermissionDenied:
        return ExitPermissionDenied;
    case nkmidi::ComPortFailureKind::NoModemLines:
        return ExitNoModemLines;
    // Kinds without a code of their own end as the general failure; a new kind lands here until it
    // gets a case.
    default:
        return ExitFailure;
    }
}

} // namespace

OpenFailureReport DescribeOpenFailure(const std::string& comName,
                                      const std::filesystem::path& device,
                                      const nkmidi::SerialOpenResult& result,
                                      const std::filesystem::path& procRoot) {
    const nkmidi::ComPortFailure failure =
        nkmidi::ExamineOpenFailure(comName, device, result.Status, result.SystemError, procRoot);
    return {ExitOf(failure.Kind),
            "Unable to open " + comName + ". " + nkmidi::DescribeComPortFailure(failure)};
}

} // namespace nkdevices
