/*
 * Picks one network interface and computes its directed broadcast address. The list is filtered by
 * IsUsable and ranked by AddressClass; the winner's address and netmask give the result, which
 * FormatIPv4 turns into text. The loopback broadcast stands in when nothing qualifies.
 */
#include "config/BroadcastAddress.h"

#include <limits>

namespace nkmidi {

namespace {

constexpr std::uint32_t Address(std::uint32_t a, std::uint32_t b, std::uint32_t c,
                                std::uint32_t d) {
    return a << 24 | b << 16 | c << 8 | d;
}

bool InNetwork(std::uint32_t address, std::uint32_t network, int prefixLength) {
    const std::uint32_t mask = ~std::uint32_t{0} << (32 - prefixLength);
    return (address & mask) == network;
}

bool IsUsable(const NetworkInterfaceEntry& entry) {
    if ((entry.flags & kInterfaceUp) == 0 || (entry.flags & kInterfaceLoopback) != 0) {
        return false;
    }
    // Networks of /31 and /32 have no broadcast address of their own.
    return entry.address != 0 && entry.netmask != Address(255, 255, 255, 254) &&
           entry.netmask != Address(255, 255, 255, 255);
}

} // namespace

int AddressClass(std::uint32_t address) {
    if (InNetwork(address, Address(192, 168, 0, 0), 16)) {
        return 0;
    }
    if (InNetwork(address, Address(172, 16, 0, 0), 12)) {
        return 1;
    }
    if (InNetwork(address, Address(10, 0, 0, 0), 8)) {
        return 2;
    }
    if (InNetwork(address, Address(169, 254, 0, 0), 16)) {
        return 3;
    }
    return 4;
}

std::string FormatIPv4(std::uint32_t address) {
    return std::to_string(address >> 24) + '.' + std::to_string(address >> 16 & 0xFF) + '.' +
           std::to_string(address >> 8 & 0xFF) + '.' + std::to_string(address & 0xFF);
}

std::string DetectBroadcastAddress(const std::optional<std::vector<NetworkInterfaceEntry>>& list) {
    if (!list) {
        return kLoopbackBroadcastAddress;
    }
    int bestClass = std::numeric_limits<int>::max();
    std::optional<std::uint32_t> broadcast;
    for (const NetworkInterfaceEntry& entry : *list) {
        if (!IsUsable(entry)) {
            continue;
        }
        const int addressClass = AddressClass(entry.address);
        // The strict comparison keeps the earlier interface on a tie.
        if (addressClass < bestClass) {
            bestClass = addressClass;
            broadcast = (entry.address & entry.netmask) | ~entry.netmask;
        }
    }
    return broadcast ? FormatIPv4(*broadcast) : std::string(kLoopbackBroadcastAddress);
}

std::string DetectBroadcastAddress() {
    return DetectBroadcastAddress(ListIPv4Interfaces());
}

} // namespace nkmidi
