// The IPv4 interfaces of this computer from getifaddrs, in the order the kernel lists them.
#include "config/BroadcastAddress.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace nkmidi {

namespace {

std::uint32_t HostOrder(const sockaddr* address) {
    return ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
}

} // namespace

std::optional<std::vector<NetworkInterfaceEntry>> ListIPv4Interfaces() {
    ifaddrs* list = nullptr;
    // No value means that the query failed; an empty vector means that it found no IPv4 address.
    if (::getifaddrs(&list) != 0) {
        return std::nullopt;
    }
    std::vector<NetworkInterfaceEntry> entries;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // An interface without an address has a null ifa_addr, so that test must come before the
        // family is read.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) {
            continue;
        }
        NetworkInterfaceEntry result;
        result.flags = ((entry->ifa_flags & IFF_UP) != 0 ? kInterfaceUp : 0) |
                       ((entry->ifa_flags & IFF_LOOPBACK) != 0 ? kInterfaceLoopback : 0);
        result.address = HostOrder(entry->ifa_addr);
        result.netmask = entry->ifa_netmask != nullptr ? HostOrder(entry->ifa_netmask) : 0;
        // An interface with several IPv4 addresses adds one entry for each.
        entries.push_back(result);
    }
    ::freeifaddrs(list);
    return entries;
}

} // namespace nkmidi
