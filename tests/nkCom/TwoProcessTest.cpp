// Two processes with endpoints on one port each receive the other's broadcasts and their own.
#include "ChildProcess.h"
#include "LoopbackFixture.h"

#include <set>

namespace nkcom::testing {
namespace {

class TwoProcesses : public LoopbackTest {};

TEST_F(TwoProcesses, EachReceivesTheOthersMessagesAndItsOwn) {
    ChildProcess peer({NKCOM_PEER_PROGRAM, std::to_string(port), "from peer", "from test"});
    ASSERT_TRUE(peer.started());
    ASSERT_EQ(peer.ReadOutputLine(), "ready");
    NKCOM_init(window, DeliveryMessage, LoopbackBroadcast, port);
    peer.Write("go\n");
    NKCOM_send("from test");
    RunUntilDelivered(recorder, 2);
    EXPECT_EQ(std::set<std::string>(recorder.texts.begin(), recorder.texts.end()),
              (std::set<std::string>{"from peer", "from test"}));
    EXPECT_EQ(peer.Wait(), 0);
    EXPECT_TRUE(boxes.texts.empty());
}

} // namespace
} // namespace nkcom::testing
