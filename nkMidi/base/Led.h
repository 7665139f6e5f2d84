// The indicator lamp's geometry: which cell of the lamp image shows a colour, state and shape,
// and where in a control of a given size the 16 x 16 lamp is drawn.
#pragma once

#include <cstdint>

namespace nkmidi {

// Vertical offset in pixels of the colour's row.
enum class LampColour : std::int32_t { Red = 0, Green = 16, Yellow = 32, Blue = 48 };
// Column of the image.
enum class LampState : std::int32_t { On = 0, Off = 1, Disabled = 2 };
// Vertical offset added to the colour's row.
enum class LampShape : std::int32_t { Round = 0, Square = 64 };

inline constexpr int kLampSize = 16;
// The lamp image: 3 columns of states by 8 rows of colours and shapes.
inline constexpr int kLampImageWidth = 3 * kLampSize;
inline constexpr int kLampImageHeight = 8 * kLampSize;

struct LampPoint {
    int x = 0;
    int y = 0;
    bool operator==(const LampPoint&) const = default;
};

// The top-left corner of the lamp's cell in the lamp image.
constexpr LampPoint LampCell(LampColour colour, LampState state, LampShape shape) {
    return {static_cast<int>(state) * kLampSize,
            static_cast<int>(colour) + static_cast<int>(shape)};
}

// Where the lamp's top-left corner lies in a control of the given client size: centred when
// the control is at least 16 x 16 (half the excess, rounded toward zero), otherwise at the
// top-left corner, cut off by the control's edges.
constexpr LampPoint LampOrigin(int clientWidth, int clientHeight) {
    if (clientWidth >= kLampSize && clientHeight >= kLampSize) {
        return {(clientWidth - kLampSize) / 2, (clientHeight - kLampSize) / 2};
    }
    return {0, 0};
}

} // namespace nkmidi
