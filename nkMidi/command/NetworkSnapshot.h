// The machine's IPv4 interfaces and the route to one address, as the system reports them at one
// moment: what the link watch of each platform reads, and what JudgeLink decides on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nkmidi {

// An IPv4 address of an interface, in host byte order, with the length of its network prefix
// and, where the system gives one, the network's broadcast address.
struct InterfaceAddress {
    std::uint32_t Address = 0;
    int PrefixLength = 32;
    std::optional<std::uint32_t> Broadcast;
};

struct NetworkInterface {
    unsigned Index = 0;
    std::string Name;
    // Switched on by the administrator (IFF_UP; AdminStatus up).
    bool AdminUp = false;
    // The link below is there: a cable plugged in, a peer, an association (IFF_LOWER_UP; media
    // connected).
    bool Carrier = false;
    // Ready to pass packets (operational state up, or unknown where the driver does not say).
    bool Operational = false;
    std::vector<InterfaceAddress> Addresses;
};

struct NetworkSnapshot {
    std::vector<NetworkInterface> Interfaces;
    // The interface by which a datagram to the address would leave; none without a route.
    std::optional<unsigned> RouteInterface;
    // Why there is no route, in the system's words ("Network is unreachable").
    std::string RouteProblem;

    // The listed interface of that index; none when the snapshot does not list it.
    const NetworkInterface* FindInterface(unsigned index) const;
    NetworkInterface* FindInterface(unsigned index);
};

} // namespace nkmidi
