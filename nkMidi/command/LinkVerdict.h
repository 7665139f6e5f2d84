// Whether the link to an address can carry commands now. The interface that serves the address
// is the one whose network holds it (as its broadcast address or one of its hosts), else the one
// by which the route to it leaves; it carries commands while it is switched on, has its carrier,
// is operational and has an IPv4 address, and while there is a route to the address. Pure: the
// platform's link watch reads the snapshot.
#pragma once

#include "command/NetworkSnapshot.h"

#include <cstdint>
#include <string>

namespace nkmidi {

struct LinkVerdict {
    // The serving interface's name; empty when none serves the address.
    std::string Interface;
    // Empty when commands can be sent; otherwise why not ("lo is down").
    std::string Problem;

    bool Usable() const { return Problem.empty(); }
    bool operator==(const LinkVerdict&) const = default;
};

// target: the address in host byte order.
LinkVerdict JudgeLink(const NetworkSnapshot& snapshot, std::uint32_t target);

} // namespace nkmidi
