// The lamp image drawn by tools/make-lamps.py, and CLed drawing its cells on the offscreen
// platform: compared pixel by pixel with the image, over a background it must not erase.
#include "qt/CLed.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>

namespace nkmidi {
namespace {

constexpr QRgb kMagenta = qRgb(255, 0, 255);
// A colour that differs from the lamp colours, their greys and magenta, so a pixel wrongly painted
// or wrongly left alone shows up in the comparison.
constexpr QRgb kBackground = qRgb(10, 20, 30);

// Sets the alpha byte to 255, as qRgb() does, so that pixels compare by red, green and blue alone.
QRgb Opaque(QRgb pixel) {
    return pixel | 0xFF000000;
}

TEST(LampImageTest, GridFacesAndTransparentColour) {
    const QImage image(QStringLiteral(NK_LAMP_IMAGE));
    ASSERT_EQ(image.size(), QSize(kLampImageWidth, kLampImageHeight));
    // bright, dark and colours share the index row, so their entries must stay in the same order.
    const QRgb bright[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(255, 255, 0), qRgb(0, 0, 255)};
    const QRgb dark[] = {qRgb(128, 0, 0), qRgb(0, 128, 0), qRgb(128, 128, 0), qRgb(0, 0, 128)};
    const LampColour colours[] = {LampColour::Red, LampColour::Green, LampColour::Yellow,
                                  LampColour::Blue};
    for (const LampShape shape : {LampShape::Round, LampShape::Square}) {
        for (int row = 0; row < 4; ++row) {
            // Reads a pixel by its place inside a cell: LampCell gives the cell's upper left
            // corner in the image, and x and y are added to it.
            const auto at = [&](LampState state, int x, int y) {
                const LampPoint cell = LampCell(colours[row], state, shape);
                return Opaque(image.pixel(cell.x + x, cell.y + y));
            };
            EXPECT_EQ(at(LampState::On, 8, 8), bright[row]);
            EXPECT_EQ(at(LampState::Off, 8, 8), dark[row]);
            EXPECT_EQ(at(LampState::Disabled, 8, 8), qRgb(128, 128, 128));
            for (const LampState state : {LampState::On, LampState::Off, LampState::Disabled}) {
                // Outside pixels 2 to 12 everything is transparent; the lamp reaches its edge.
                EXPECT_EQ(at(state, 0, 0), kMagenta);
                EXPECT_EQ(at(state, 13, 7), kMagenta);
                EXPECT_EQ(at(state, 7, 15), kMagenta);
                EXPECT_NE(at(state, 2, 7), kMagenta);
                EXPECT_NE(at(state, 7, 12), kMagenta);
            }
        }
    }
    // Square lamps fill their corners, round ones do not.
    EXPECT_NE(Opaque(image.pixel(2, 64 + 2)), kMagenta);
    // The same place in the round block, which starts at y 0; the square block starts at 64, after
    // four colour rows of 16 pixels.
    EXPECT_EQ(Opaque(image.pixel(2, 2)), kMagenta);
}

class LampControlTest : public ::testing::Test {
protected:
    // The parent fills itself with the known background before the lamp is drawn, so pixels the
    // lamp leaves alone must come out as kBackground. Its 40 by 40 pixels leave a margin around
    // the largest lamp, which ends at 5 + 20 = 25.
    LampControlTest() {
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(kBackground));
        parent.setPalette(palette);
        parent.setAutoFillBackground(true);
        parent.resize(40, 40);
    }

    // The pixel the lamp control at (5, 5) shows at x, y of its own area.
    QRgb Shown(const QImage& shot, int x, int y) { return Opaque(shot.pixel(5 + x, 5 + y)); }

    QWidget parent;
};

TEST_F(LampControlTest, LargeControlShowsTheWholeCellCentredOverItsBackground) {
    CLed led(&parent);
    led.setGeometry(5, 5, 20, 20);
    led.SetLamp(LampColour::Green, LampState::On, LampShape::Square);
    const QImage shot = parent.grab().toImage();
    const QImage& cells = CLed::LampImages();
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            QRgb expected = kBackground;
            // The 16-pixel cell is centred in 20 pixels: (20 - 16) / 2 = 2, so it covers 2 to 17
            // and leaves a border of background.
            if (x >= 2 && x < 18 && y >= 2 && y < 18) {
                // The green square lamp that is on starts at (0, 80): 64 for the square block plus
                // 16 for the second colour row. Control pixel (9, 9) thus reads image pixel (7,
                // 87).
                const QRgb cell = cells.pixel(0 + x - 2, 80 + y - 2);
                expected = qAlpha(cell) == 0 ? kBackground : Opaque(cell);
            }
            ASSERT_EQ(Shown(shot, x, y), expected) << x << ", " << y;
        }
    }
    // A fixed colour as well, since the loop would also pass if the cell and the control were both
    // blank.
    EXPECT_EQ(Shown(shot, 2 + 7, 2 + 7), qRgb(0, 255, 0));
}

TEST_F(LampControlTest, SmallControlShowsTheUpperLeftPartOfTheCell) {
    CLed led(&parent);
    led.setGeometry(5, 5, 12, 12);
    led.SetLamp(LampColour::Green, LampState::Disabled, LampShape::Square);
    const QImage shot = parent.grab().toImage();
    // Takes the expected pixels from the image file instead of CLed::LampImages(), so transparency
    // is recognised here by magenta and not by alpha.
    const QImage file(QStringLiteral(NK_LAMP_IMAGE));
    // Runs two pixels past the 12-pixel control on purpose: there the background must show, which
    // proves that the cell is clipped.
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 14; ++x) {
            QRgb expected = kBackground;
            if (x < 12 && y < 12) {
                // The disabled state is the third column, x = 2 * 16 = 32. No offset is
                // subtracted: centring would give (12 - 16) / 2 = -2 and start the drawing inside
                // the cell, but a small control must start at the cell's corner.
                const QRgb cell = Opaque(file.pixel(32 + x, 80 + y));
                expected = cell == kMagenta ? kBackground : cell;
            }
            ASSERT_EQ(Shown(shot, x, y), expected) << x << ", " << y;
        }
    }
}

TEST_F(LampControlTest, StartsAsARedRoundLampThatIsOff) {
    CLed led(&parent);
    EXPECT_EQ(led.Colour, LampColour::Red);
    EXPECT_EQ(led.State, LampState::Off);
    EXPECT_EQ(led.Shape, LampShape::Round);
}

} // namespace
} // namespace nkmidi
