#include "qt/CLed.h"

#include <QPainter>

// The lamp image lives in a static library, whose resource initialiser the linker would
// otherwise drop; it is registered from the global namespace, as Qt requires.
static void RegisterLampResource() {
    Q_INIT_RESOURCE(lamps);
}

namespace nkmidi {

namespace {

constexpr QRgb kTransparentColour = qRgb(255, 0, 255);

QImage LoadLampImages() {
    RegisterLampResource();
    QImage image = QImage(QStringLiteral(":/lamps.bmp")).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) == (kTransparentColour & 0xFFFFFF)) {
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
            }
        }
    }
    return image;
}

} // namespace

CLed::CLed(QWidget* parent) : QWidget(parent) {}

const QImage& CLed::LampImages() {
    static const QImage images = LoadLampImages();
    return images;
}

void CLed::SetLamp(LampColour colour, LampState state, LampShape shape) {
    Colour = colour;
    State = state;
    Shape = shape;
    repaint();
}

// The cell is composed over what lies under it and copied in one operation, so the lamp
// never flickers.
void CLed::paintEvent(QPaintEvent*) {
    const LampPoint origin = LampOrigin(width(), height());
    const LampPoint cell = LampCell(Colour, State, Shape);
    QPainter painter(this);
    painter.drawImage(QPoint(origin.x, origin.y), LampImages(),
                      QRect(cell.x, cell.y, kLampSize, kLampSize));
}

} // namespace nkmidi
