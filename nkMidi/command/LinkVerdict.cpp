#include "command/LinkVerdict.h"

#include <algorithm>

namespace nkmidi {

namespace {

std::uint32_t NetworkMask(int prefixLength) {
    return prefixLength <= 0 ? 0 : prefixLength >= 32 ? ~0u : ~0u << (32 - prefixLength);
}

// How closely the address's network holds the target: its broadcast address named exactly
// ranks above any prefix, a longer prefix above a shorter one; -1 when it does not hold it. A
// prefix of length 0 would hold every address and is left to the route.
int Closeness(const InterfaceAddress& address, std::uint32_t target) {
    if (address.Broadcast && *address.Broadcast == target) {
        return 33;
    }
    const std::uint32_t mask = NetworkMask(address.PrefixLength);
    if (address.PrefixLength <= 0 || (address.Address & mask) != (target & mask)) {
        return -1;
    }
    return address.PrefixLength;
}

bool HasIpv4Address(const NetworkInterface& interface) {
    return !interface.Addresses.empty();
}

std::string WhyNotUsable(const NetworkInterface& interface) {
    if (!interface.AdminUp) {
        return interface.Name + " is down";
    }
    if (!interface.Carrier) {
        return interface.Name + " has no carrier";
    }
    if (!interface.Operational) {
        return interface.Name + " is not connected";
    }
    if (!HasIpv4Address(interface)) {
        return interface.Name + " has no IPv4 address";
    }
    return {};
}

// The interface whose network holds the target most closely; of equally close ones a usable
// one, else the first listed.
const NetworkInterface* InterfaceHoldingTarget(const NetworkSnapshot& snapshot,
                                               std::uint32_t target) {
    const NetworkInterface* best = nullptr;
    int bestCloseness = -1;
    bool bestUsable = false;
    for (const NetworkInterface& interface : snapshot.Interfaces) {
        int closeness = -1;
        for (const InterfaceAddress& address : interface.Addresses) {
            closeness = std::max(closeness, Closeness(address, target));
        }
        if (closeness < 0) {
            continue;
        }
        const bool usable = WhyNotUsable(interface).empty();
        if (closeness > bestCloseness || (closeness == bestCloseness && usable && !bestUsable)) {
            best = &interface;
            bestCloseness = closeness;
            bestUsable = usable;
        }
    }
    return best;
}

} // namespace

LinkVerdict JudgeLink(const NetworkSnapshot& snapshot, std::uint32_t target) {
    const NetworkInterface* serving = InterfaceHoldingTarget(snapshot, target);
    if (serving == nullptr && snapshot.RouteInterface) {
        serving = snapshot.FindInterface(*snapshot.RouteInterface);
        if (serving == nullptr) {
            // A route by an interface the snapshot does not list: the system knows the way.
            return {};
        }
    }
    if (serving == nullptr) {
        return {{}, snapshot.RouteProblem.empty() ? "no route" : snapshot.RouteProblem};
    }
    // The interface's own state tells most; a usable one whose route was taken away still
    // cannot send.
    std::string problem = WhyNotUsable(*serving);
    if (problem.empty() && !snapshot.RouteInterface) {
        problem = snapshot.RouteProblem.empty() ? "no route" : snapshot.RouteProblem;
    }
    return {serving->Name, problem};
}

} // namespace nkmidi
