// The state that stays until it is mended: each problem on and off, several at once, the order
// of the tip and its length.
#include "app/AttentionState.h"
#include "base/LiteralAmpersands.h"

#include <gtest/gtest.h>

namespace nkmidi {
namespace {

using Change = AttentionState::Change;

const AttentionProblem kWaiting{AttentionKind::ControllerWaiting, "Pedalboard (Dev 0) waiting"};
const AttentionProblem kLost{AttentionKind::ControllerLost, "Keys (Dev 1) lost"};
const AttentionProblem kJack{AttentionKind::MidiSystemGone, "JACK server not running"};
const AttentionProblem kRoute{AttentionKind::CommandsNotSent,
                              "commands not sent: Network is unreachable"};
const AttentionProblem kSocket{AttentionKind::CommandsNotSent,
                               "commands not sent: UDP port 80 not open"};
const AttentionProblem kCom{AttentionKind::ComPort, "COM3 lost"};
const AttentionProblem kMute{AttentionKind::MuteFailed, "audio mute failed"};

TEST(AttentionState, EachProblemRaisesTheStateAndItsEndMendsIt) {
    for (const AttentionProblem& problem : {kWaiting, kLost, kJack, kRoute, kSocket, kCom, kMute}) {
        AttentionState state;
        EXPECT_TRUE(state.AllWell());
        EXPECT_EQ(state.Update({problem}), Change::Raised) << problem.Text;
        EXPECT_FALSE(state.AllWell());
        EXPECT_EQ(state.Tip("nkMidi - port 9871"), "nkMidi - port 9871\n" + problem.Text);
        EXPECT_EQ(state.Update({problem}), Change::None) << problem.Text;
        EXPECT_EQ(state.Update({}), Change::Mended) << problem.Text;
        EXPECT_TRUE(state.AllWell());
        EXPECT_EQ(state.Tip("nkMidi - port 9871"), "nkMidi - port 9871");
        EXPECT_EQ(state.Update({}), Change::None);
    }
}

TEST(AttentionState, SeveralProblemsAreListedShortestFirstAndMendedOneByOne) {
    AttentionState state;
    EXPECT_EQ(state.Update({kRoute, kCom, kWaiting}), Change::Raised);
    ASSERT_EQ(state.Problems().size(), 3u);
    EXPECT_EQ(state.Problems()[0], kCom);
    EXPECT_EQ(state.Problems()[1], kWaiting);
    EXPECT_EQ(state.Problems()[2], kRoute);
    EXPECT_EQ(state.Tip("nkMidi - Show"), "nkMidi - Show\nCOM3 lost\nPedalboard (Dev 0) "
                                          "waiting\ncommands not sent: Network is unreachable");
    EXPECT_EQ(state.Update({kRoute, kWaiting}), Change::Changed);
    EXPECT_EQ(state.Update({kWaiting, kRoute}), Change::None); // the same, in another order
    EXPECT_EQ(state.Update({kMute, kWaiting, kRoute}), Change::Changed);
    EXPECT_EQ(state.Update({kMute}), Change::Changed);
    EXPECT_EQ(state.Update({}), Change::Mended);
}

// The tip keeps within the platform's 127 characters: the problems that do not fit are
// counted on a last line, and a heading alone is cut to the length.
TEST(AttentionState, TheTipKeepsWithinItsLength) {
    AttentionState state;
    state.Update({kWaiting, kLost, kJack, kRoute, kSocket, kCom, kMute});
    const std::string tip = state.Tip("nkMidi - Rehearsal room");
    EXPECT_LE(tip.size(), kTipLength);
    EXPECT_EQ(tip, "nkMidi - Rehearsal room\nCOM3 lost\nKeys (Dev 1) lost\naudio mute failed\n"
                   "JACK server not running\nand 3 more");

    for (std::size_t limit : {20u, 40u, 64u, 100u, 127u, 300u}) {
        const std::string cut = state.Tip("nkMidi - Rehearsal room", limit);
        EXPECT_LE(cut.size(), limit) << limit;
        EXPECT_EQ(cut.rfind("nkMidi - Rehearsal room", 0) == 0, limit >= 23) << cut;
    }
    EXPECT_EQ(state.Tip("nkMidi - Rehearsal room", 300).find("more"), std::string::npos);
    EXPECT_EQ(state.Tip(std::string(200, 'x')), std::string(kTipLength, 'x'));
}

// Windows keeps a tip with every "&" doubled: each counts twice, so that the tip it holds is the
// whole tip, never one cut at its end or between the two halves of an "&".
TEST(AttentionState, AnAmpersandCountsAsTheTwoCharactersWindowsKeeps) {
    AttentionState state;
    state.Update({kWaiting, kLost, kJack, kRoute, kSocket, kCom, kMute});
    for (const std::string heading : {"nkMidi - Rock & Roll: Summer Tour 2027",
                                      "nkMidi - R&B & Soul & Funk & Jazz", "nkMidi - Rehearsal"}) {
        for (std::size_t limit : {20u, 40u, 64u, 100u, 127u}) {
            const std::string tip = state.Tip(heading, limit);
            EXPECT_LE(WithLiteralAmpersands(tip).size(), limit) << tip;
        }
    }
    // Without its "&" counted twice, the line of the pedalboard would fit and "and 2 more"
    // lose its last letter.
    EXPECT_EQ(state.Tip("nkMidi - Rock & Pop"),
              "nkMidi - Rock & Pop\nCOM3 lost\nKeys (Dev 1) lost\n"
              "audio mute failed\nJACK server not running\n"
              "and 3 more");
    EXPECT_EQ(state.Tip(std::string(200, '&')), std::string(kTipLength / 2, '&'));
}

} // namespace
} // namespace nkmidi
