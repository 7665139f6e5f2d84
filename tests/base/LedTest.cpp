// The lamp image's cell for each colour, state and shape, and the lamp's place in its control.
#include "base/Led.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace nkmidi {
namespace {

TEST(LampGeometryTest, CellOfEachColourStateAndShape) {
    struct Case {
        LampColour colour;
        LampState state;
        LampShape shape;
        LampPoint cell;
    };
    // The state picks the column, 16 pixels apart: On 0, Off 16, Disabled 32. The colour picks the
    // row, also in steps of 16, and square lamps start 64 lower: green square is 64 + 16 = 80,
    // blue square 64 + 48 = 112.
    const Case cases[] = {
        {LampColour::Red, LampState::On, LampShape::Round, {0, 0}},
        {LampColour::Blue, LampState::Off, LampShape::Round, {16, 48}},
        {LampColour::Yellow, LampState::Disabled, LampShape::Round, {32, 32}},
        {LampColour::Green, LampState::On, LampShape::Square, {0, 80}},
        {LampColour::Green, LampState::Off, LampShape::Square, {16, 80}},
        {LampColour::Green, LampState::Disabled, LampShape::Square, {32, 80}},
        {LampColour::Blue, LampState::Disabled, LampShape::Square, {32, 112}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LampCell(c.colour, c.state, c.shape), c.cell);
    }
}

TEST(LampGeometryTest, CentredInLargeControlsAndCutInSmallOnes) {
    // The spare space beyond 16 pixels is halved and rounded down: 21 x 30 gives 5 / 2 = 2 and 14
    // / 2 = 7. If either side is under 16, neither is centred, so 40 x 15 gives 0, 0 and not 12,
    // 0.
    const std::vector<std::pair<std::pair<int, int>, LampPoint>> cases = {
        {{16, 16}, {0, 0}}, {{20, 20}, {2, 2}}, {{21, 30}, {2, 7}},
        {{12, 13}, {0, 0}}, {{40, 15}, {0, 0}}, {{15, 40}, {0, 0}},
    };
    for (const auto& [size, origin] : cases) {
        EXPECT_EQ(LampOrigin(size.first, size.second), origin)
            << size.first << " x " << size.second;
    }
}

} // namespace
} // namespace nkmidi
