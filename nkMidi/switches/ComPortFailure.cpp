/*
 * Turns the facts of a failed port into one text for the operator: the label is built first, then
 * the kind picks the string resource and the facts that fill its places.
 */
#include "switches/ComPortFailure.h"

#include "res/Strings.h"

namespace nkmidi {

namespace {

std::string JoinHolders(const std::vector<std::string>& holders) {
    // With no known holder the text still has to name someone, so a general wording takes the
    // place of the names.
    if (holders.empty()) {
        return std::string(LoadString(IdsAnotherProgram));
    }
    std::string joined;
    for (const std::string& holder : holders) {
        joined += joined.empty() ? "" : ", ";
        joined += holder;
    }
    return joined;
}

} // namespace

std::string ComPortLabel(std::string_view port, std::string_view device) {
    if (device.empty()) {
        return std::string(port);
    }
    return std::string(port) + " (" + std::string(device) + ")";
}

std::string DescribeComPortFailure(const ComPortFailure& failure) {
    const std::string label = ComPortLabel(failure.Port, failure.Device);
    switch (failure.Kind) {
    case ComPortFailureKind::Missing:
        return FormatString(LoadString(IdsComPortIsMissing), {label});
    case ComPortFailureKind::Busy:
        return FormatString(LoadString(IdsComPortIsBusy), {label, JoinHolders(failure.Holders)});
    case ComPortFailureKind::PermissionDenied:
        // Without a group to join, the text is the one about asking for access; the other text
        // takes the group name twice, for its two places.
        if (failure.GroupToJoin.empty()) {
            return FormatString(LoadString(IdsComPortAskForAccess), {label, failure.SystemReason});
        }
        return FormatString(
            LoadString(IdsComPortJoinGroup),
            {label, failure.SystemReason, failure.GroupToJoin, failure.GroupToJoin});
    case ComPortFailureKind::NoModemLines:
        return FormatString(LoadString(IdsComPortNoModemLines), {label});
    case ComPortFailureKind::SetupFailed:
        return FormatString(LoadString(IdsComPortSetupFailed), {label, failure.SystemReason});
    case ComPortFailureKind::OpenFailed:
    // A value outside the enumeration still gets a text with the system's reason.
    default:
        return FormatString(LoadString(IdsComPortOpenFailed), {label, failure.SystemReason});
    }
}

} // namespace nkmidi
