// The broadcast address chosen from given interface lists and from this computer's own.
#include "config/BroadcastAddress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace nkmidi {
namespace {

// Packs the first octet into the highest byte, so Ip(127, 0, 0, 1) is 0x7F000001, the form the
// interface entries are compared in below.
constexpr std::uint32_t Ip(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return a << 24 | b << 16 | c << 8 | d;
}

// Prefix 24 shifts by 8 and gives 0xFFFFFF00. Prefix 0 needs its own branch because shifting a
// 32-bit value by 32 is undefined.
constexpr std::uint32_t Mask(int prefix) {
    return prefix == 0 ? 0 : ~std::uint32_t{0} << (32 - prefix);
}

NetworkInterfaceEntry Up(std::uint32_t address, int prefix) {
    return {kInterfaceUp, address, Mask(prefix)};
}

TEST(BroadcastAddressTest, ChoosesByClassThenByListOrder) {
    const NetworkInterfaceEntry loopback{kInterfaceUp | kInterfaceLoopback, Ip(127, 0, 0, 1),
                                         Mask(8)};
    // Its address is of the best class, so if the missing up flag were ignored it would win its
    // case with 192.168.5.255.
    const NetworkInterfaceEntry down{0, Ip(192, 168, 5, 5), Mask(24)};
    struct Case {
        const char* what;
        std::vector<NetworkInterfaceEntry> list;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"private class 0 beats class 2",
         {Up(Ip(10, 1, 2, 3), 8), Up(Ip(192, 168, 1, 20), 24)},
         "192.168.1.255"},
        {"172.16/12 alone", {Up(Ip(172, 20, 5, 9), 16)}, "172.20.255.255"},
        {"only loopback", {loopback}, "127.255.255.255"},
        {"first listed of equal class",
         {Up(Ip(192, 168, 2, 1), 24), Up(Ip(192, 168, 9, 1), 16)},
         "192.168.2.255"},
        {"a /32 is never chosen",
         {Up(Ip(192, 168, 1, 1), 32), Up(Ip(10, 0, 0, 1), 8)},
         "10.255.255.255"},
        {"a /31 is never chosen", {Up(Ip(192, 168, 1, 1), 31)}, "127.255.255.255"},
        {"down and 0.0.0.0 are never chosen",
         {down, Up(0, 24), Up(Ip(169, 254, 3, 4), 16)},
         "169.254.255.255"},
        {"public only when nothing private",
         {Up(Ip(8, 8, 8, 8), 24), Up(Ip(169, 254, 1, 1), 16)},
         "169.254.255.255"},
        {"public alone", {Up(Ip(203, 0, 113, 7), 24)}, "203.0.113.255"},
        {"172.32 is public",
         {Up(Ip(172, 32, 0, 1), 16), Up(Ip(172, 31, 0, 1), 16)},
         "172.31.255.255"},
        {"empty list", {}, "127.255.255.255"},
        // Each class against its neighbours, the better one listed last, so that only the class
        // order can choose it.
        {"192.168 beats 172.16",
         {Up(Ip(172, 16, 0, 1), 12), Up(Ip(192, 168, 7, 1), 24)},
         "192.168.7.255"},
        {"172.16 beats 10", {Up(Ip(10, 2, 0, 1), 8), Up(Ip(172, 17, 0, 1), 16)}, "172.17.255.255"},
        {"10 beats 169.254", {Up(Ip(169, 254, 9, 9), 16), Up(Ip(10, 3, 0, 1), 16)}, "10.3.255.255"},
        {"169.254 beats public",
         {Up(Ip(8, 8, 4, 4), 24), Up(Ip(169, 254, 2, 2), 16)},
         "169.254.255.255"},
        {"172.16 beats 169.254",
         {Up(Ip(169, 254, 9, 9), 16), Up(Ip(172, 31, 0, 1), 16)},
         "172.31.255.255"},
        {"192.168 beats 10",
         {Up(Ip(10, 0, 0, 1), 8), Up(Ip(192, 168, 0, 1), 16)},
         "192.168.255.255"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DetectBroadcastAddress(c.list), c.expected) << c.what;
    }
    // A list that could not be had gives the same fallback as an empty one.
    EXPECT_EQ(DetectBroadcastAddress(std::nullopt), "127.255.255.255");
}

TEST(BroadcastAddressTest, EachRangeHasItsOwnClass) {
    const struct {
        std::uint32_t address;
        int expected;
    } cases[] = {
        {Ip(192, 168, 0, 0), 0},    {Ip(192, 168, 255, 255), 0}, {Ip(172, 16, 0, 0), 1},
        {Ip(172, 31, 255, 255), 1}, {Ip(10, 0, 0, 0), 2},        {Ip(10, 255, 255, 255), 2},
        {Ip(169, 254, 0, 0), 3},    {Ip(169, 254, 255, 255), 3}, {Ip(192, 169, 0, 1), 4},
        {Ip(172, 15, 255, 255), 4}, {Ip(172, 32, 0, 0), 4},      {Ip(11, 0, 0, 1), 4},
        {Ip(169, 253, 0, 1), 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AddressClass(c.address), c.expected) << FormatIPv4(c.address);
    }
}

// The result depends on the machine, so the test works out the broadcast of each usable interface
// itself and asks only that the detected one is among them. The order of classes is left to the
// tests on fixed lists.
TEST(BroadcastAddressTest, ThisComputersListGivesTheBroadcastOfAUsableInterface) {
    const auto list = ListIPv4Interfaces();
    ASSERT_TRUE(list.has_value());
    // The loopback interface is always there, up, as 127.0.0.1/8, and always skipped.
    bool sawLoopback = false;
    std::vector<std::string> usableBroadcasts;
    for (const auto& entry : *list) {
        if (entry.flags & kInterfaceLoopback) {
            // Gathered with |= so that a further loopback entry with another address cannot undo a
            // match already found.
            sawLoopback |= entry.address == 0x7F000001 && entry.netmask == 0xFF000000 &&
                           (entry.flags & kInterfaceUp);
        } else if ((entry.flags & kInterfaceUp) && entry.address != 0 &&
                   entry.netmask < 0xFFFFFFFE) {
            const std::uint32_t broadcast = entry.address | ~entry.netmask;
            // Shifts bind tighter than &, so each term moves its octet down first and then masks
            // it; the top octet has nothing above it to mask.
            usableBroadcasts.push_back(std::to_string(broadcast >> 24) + "." +
                                       std::to_string(broadcast >> 16 & 0xFF) + "." +
                                       std::to_string(broadcast >> 8 & 0xFF) + "." +
                                       std::to_string(broadcast & 0xFF));
        }
    }
    EXPECT_TRUE(sawLoopback);
    // With a usable interface the answer is one of theirs, never the loopback fallback.
    const std::string detected = DetectBroadcastAddress();
    // A machine with nothing but loopback, such as an isolated container, is a valid place to run
    // this and must get the fallback.
    if (usableBroadcasts.empty()) {
        EXPECT_EQ(detected, "127.255.255.255");
    } else {
        EXPECT_NE(std::find(usableBroadcasts.begin(), usableBroadcasts.end(), detected),
                  usableBroadcasts.end())
            << detected;
    }
}

} // namespace
} // namespace nkmidi
