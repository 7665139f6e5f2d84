// The IPv4 interfaces of Windows with their addresses and states, and the interface of the route
// to one address, from the IP helper functions: the unicast address table, the best interface
// for the address and each interface's entry (GetIfEntry2).
#pragma once

#include "command/NetworkSnapshot.h"

#include <cstdint>
#include <optional>

namespace nkmidi {

// target: the address in host byte order. None when the system did not answer.
std::optional<NetworkSnapshot> ReadIpHelperSnapshot(std::uint32_t target);

} // namespace nkmidi
