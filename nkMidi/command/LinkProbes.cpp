#include "command/LinkProbes.h"

#include "config/NetworkSettingsCheck.h"

namespace nkmidi {

// Connecting a datagram socket sends nothing: the system only looks up the route and remembers
// the peer. Broadcast addresses need the permission a sending socket has.
std::string ProbeRoute(const std::string& address, unsigned port) {
    // A name is taken as reachable rather than told wrongly. The settings hold dotted-decimal
    // addresses, as the link watch reads them.
    const std::optional<std::uint32_t> peer = ParseDottedDecimalIPv4(address);
    if (!peer) {
        return {};
    }
    ProbeSocket probe;
    ProbeStep failed = probe.Open();
    if (!failed) {
        failed = probe.Connect(*peer, port);
    }
    return failed ? failed->text : std::string();
}

std::string ProbeEndpointSocket(unsigned port) {
    ProbeSocket probe;
    ProbeStep failed = probe.Open();
    if (!failed) {
        failed = probe.Bind(port);
    }
    if (!failed) {
        return {};
    }
    if (failed->kind == ProbeFailure::Kind::PortInUse) {
        return "another program holds it";
    }
    if (failed->kind == ProbeFailure::Kind::Forbidden && port < 1024) {
        return "only the administrator may open ports below 1024";
    }
    return failed->text;
}

} // namespace nkmidi
