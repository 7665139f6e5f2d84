// Working out the directed broadcast address of this computer's local network from its IPv4
// interfaces, preferring private networks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nkmidi {

inline constexpr const char* kLoopbackBroadcastAddress = "127.255.255.255";

// Interface flags as the interface list reports them.
inline constexpr std::uint32_t kInterfaceUp = 1;
inline constexpr std::uint32_t kInterfaceLoopback = 4;

// One IPv4 interface; address and netmask in host byte order.
struct NetworkInterfaceEntry {
    std::uint32_t flags = 0;
    std::uint32_t address = 0;
    std::uint32_t netmask = 0;
};

// 0 for 192.168.0.0/16, 1 for 172.16.0.0/12, 2 for 10.0.0.0/8, 3 for 169.254.0.0/16, 4 for any
// other address.
int AddressClass(std::uint32_t address);

// Dotted-decimal text of an address in host byte order.
std::string FormatIPv4(std::uint32_t address);

// The broadcast address of the best usable interface in the order listed: up, not loopback,
// an address other than 0.0.0.0 and a netmask other than /31 and /32; the lowest class wins
// and the first listed wins among equals. "127.255.255.255" when none is usable or when the
// list could not be had.
std::string DetectBroadcastAddress(const std::optional<std::vector<NetworkInterfaceEntry>>& list);

// The same for this computer's interfaces, in the order the system lists them.
std::string DetectBroadcastAddress();

// The system's IPv4 interfaces, or nothing when they cannot be listed.
std::optional<std::vector<NetworkInterfaceEntry>> ListIPv4Interfaces();

} // namespace nkmidi
