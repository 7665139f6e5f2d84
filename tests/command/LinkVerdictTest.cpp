// Which interface serves the broadcast address and whether it carries commands, for a table of
// interface states: the loopback and a LAN card up, down, without carrier or address, the route
// as the fallback, and the choice among several interfaces.
#include "command/LinkVerdict.h"

#include <gtest/gtest.h>

namespace nkmidi {
namespace {

constexpr std::uint32_t Ip(unsigned a, unsigned b, unsigned c, unsigned d) {
    return a << 24 | b << 16 | c << 8 | d;
}

NetworkInterface Loopback() {
    return {1, "lo", true, true, true, {{Ip(127, 0, 0, 1), 8, std::nullopt}}};
}

NetworkInterface Lan(unsigned index = 2, std::string name = "eth0") {
    NetworkInterface lan{index, std::move(name), true, true, true, {}};
    lan.Addresses = {{Ip(192, 168, 1, 20), 24, Ip(192, 168, 1, 255)}};
    return lan;
}

template <typename Change> NetworkInterface With(NetworkInterface interface, Change change) {
    change(interface);
    return interface;
}

NetworkInterface WithAddresses(NetworkInterface interface,
                               std::vector<InterfaceAddress> addresses) {
    interface.Addresses = std::move(addresses);
    return interface;
}

struct VerdictCase {
    const char* name;
    NetworkSnapshot snapshot;
    std::uint32_t target;
    LinkVerdict expected;
    friend void PrintTo(const VerdictCase& c, std::ostream* out) { *out << c.name; }
};

class JudgeLinkTest : public testing::TestWithParam<VerdictCase> {};

TEST_P(JudgeLinkTest, NamesTheServingInterfaceAndWhyItCannotCarryCommands) {
    const VerdictCase& c = GetParam();
    EXPECT_EQ(JudgeLink(c.snapshot, c.target), c.expected)
        << JudgeLink(c.snapshot, c.target).Interface << ": "
        << JudgeLink(c.snapshot, c.target).Problem;
}

const auto down = [](NetworkInterface& i) {
    i.AdminUp = false;
    i.Carrier = false;
    i.Operational = false;
};
const auto noCarrier = [](NetworkInterface& i) {
    i.Carrier = false;
    i.Operational = false;
};
const auto dormant = [](NetworkInterface& i) { i.Operational = false; };
const auto noAddress = [](NetworkInterface& i) { i.Addresses.clear(); };

const VerdictCase kCases[] = {
    // The loopback keeps its local routes when it is set down: only its state tells.
    {"LoopbackUp", {{Loopback()}, 1, ""}, Ip(127, 255, 255, 255), {"lo", ""}},
    {"LoopbackDown",
     {{With(Loopback(), down)}, 1, ""},
     Ip(127, 255, 255, 255),
     {"lo", "lo is down"}},
    {"LoopbackWithoutItsAddress",
     {{With(Loopback(), noAddress)}, std::nullopt, "Network is unreachable"},
     Ip(127, 255, 255, 255),
     {"", "Network is unreachable"}},
    {"LanUp", {{Loopback(), Lan()}, 2, ""}, Ip(192, 168, 1, 255), {"eth0", ""}},
    // A cable pulled: the interface stays up and keeps its address and routes.
    {"LanWithoutCarrier",
     {{Loopback(), With(Lan(), noCarrier)}, 2, ""},
     Ip(192, 168, 1, 255),
     {"eth0", "eth0 has no carrier"}},
    {"LanDormant",
     {{Loopback(), With(Lan(), dormant)}, 2, ""},
     Ip(192, 168, 1, 255),
     {"eth0", "eth0 is not connected"}},
    // A LAN card set down loses its routes; a default route by another interface must not hide
    // that the network of the address is gone.
    {"LanDownBesideAnotherNetwork",
     {{Loopback(), With(Lan(), down),
       WithAddresses(Lan(3, "wlan0"), {{Ip(10, 0, 0, 5), 8, Ip(10, 255, 255, 255)}})},
      3,
      ""},
     Ip(192, 168, 1, 255),
     {"eth0", "eth0 is down"}},
    // A route deleted by hand while the interface keeps its address: sends fail.
    {"LanWithoutItsRoute",
     {{Loopback(), Lan()}, std::nullopt, "Network is unreachable"},
     Ip(192, 168, 1, 255),
     {"eth0", "Network is unreachable"}},
    // A host of the network, not only its broadcast address, is served by its interface.
    {"HostOfTheLan", {{Lan()}, 2, ""}, Ip(192, 168, 1, 7), {"eth0", ""}},
    // The limited broadcast or a far address: the route says which interface.
    {"LimitedBroadcastByTheRoute",
     {{Loopback(), Lan()}, 2, ""},
     Ip(255, 255, 255, 255),
     {"eth0", ""}},
    {"RouteByAnInterfaceWithoutAddress",
     {{Loopback(), With(Lan(), noAddress)}, 2, ""},
     Ip(255, 255, 255, 255),
     {"eth0", "eth0 has no IPv4 address"}},
    {"RouteByAnUnlistedInterface", {{Loopback()}, 9, ""}, Ip(10, 1, 2, 3), {"", ""}},
    {"NoRouteWithoutTheSystemsWords",
     {{Loopback()}, std::nullopt, ""},
     Ip(10, 1, 2, 255),
     {"", "no route"}},
    // Of two interfaces in the network, the closer prefix wins, then the usable one, then the
    // first listed.
    {"LongerPrefixWins",
     {{WithAddresses(Lan(2, "eth0"), {{Ip(192, 168, 0, 1), 16, Ip(192, 168, 255, 255)}}),
       Lan(3, "eth1")},
      3,
      ""},
     Ip(192, 168, 1, 255),
     {"eth1", ""}},
    {"UsableWinsAmongEquals",
     {{With(Lan(2, "eth0"), noCarrier), Lan(3, "eth1")}, 3, ""},
     Ip(192, 168, 1, 255),
     {"eth1", ""}},
    {"FirstListedWinsAmongEquals",
     {{With(Lan(2, "eth0"), noCarrier), With(Lan(3, "eth1"), down)}, 2, ""},
     Ip(192, 168, 1, 255),
     {"eth0", "eth0 has no carrier"}},
    // A broadcast address that the system names exactly beats a network that only holds the
    // address: a /16 holds 192.168.1.15, the /28 names it.
    {"NamedBroadcastBeatsAHoldingNetwork",
     {{WithAddresses(Lan(2, "eth0"), {{Ip(192, 168, 0, 1), 16, Ip(192, 168, 255, 255)}}),
       WithAddresses(Lan(3, "eth1"), {{Ip(192, 168, 1, 1), 28, Ip(192, 168, 1, 15)}})},
      3,
      ""},
     Ip(192, 168, 1, 15),
     {"eth1", ""}},
    // A prefix of length 0 would hold every address: it is left to the route.
    {"PrefixZeroHoldsNothing",
     {{WithAddresses(Lan(2, "eth0"), {{Ip(1, 2, 3, 4), 0, std::nullopt}}), Lan(3, "eth1")}, 3, ""},
     Ip(10, 0, 0, 255),
     {"eth1", ""}},
};

INSTANTIATE_TEST_SUITE_P(InterfaceStates, JudgeLinkTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace nkmidi
