// What a link watch tells its listener: the first verdict, then only changes; a reading the
// system did not answer tells nothing and says so, so that a watch that cannot read the link at
// its start is refused and the route is looked up instead.
#include "command/LinkVerdictTeller.h"

#include <gtest/gtest.h>

#include <vector>

namespace nkmidi {
namespace {

NetworkSnapshot LoopbackSnapshot(bool up) {
    NetworkInterface loopback{1, "lo", up, true, true, {{0x7f000001u, 8, std::nullopt}}};
    return {{loopback}, 1u, {}};
}

TEST(LinkVerdictTeller, TellsTheFirstVerdictThenOnlyChangesAndNoAnswerTellsNothing) {
    LinkVerdictTeller teller;
    std::vector<std::string> told;
    ASSERT_TRUE(teller.Start("127.255.255.255",
                             [&](const LinkVerdict& verdict) { told.push_back(verdict.Problem); }));
    EXPECT_FALSE(teller.Judge(std::nullopt));
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(teller.Judge(LoopbackSnapshot(true)));
    EXPECT_TRUE(teller.Judge(LoopbackSnapshot(true)));
    EXPECT_FALSE(teller.Judge(std::nullopt));
    EXPECT_TRUE(teller.Judge(LoopbackSnapshot(false)));
    EXPECT_EQ(told, (std::vector<std::string>{"", "lo is down"}));
}

TEST(LinkVerdictTeller, RefusesAnAddressThatIsNoNumber) {
    LinkVerdictTeller teller;
    EXPECT_FALSE(teller.Start("show.example", [](const LinkVerdict&) {}));
    EXPECT_FALSE(teller.Started());
}

} // namespace
} // namespace nkmidi
