// CLed: the 16 x 16 indicator lamp, drawn from the lamp image (bitmap 137). It never erases its
// area, so what lies around the lamp keeps the dialog's own background.
#pragma once

#include "base/Led.h"

#include <QImage>
#include <QWidget>

namespace nkmidi {

class CLed : public QWidget {
public:
    explicit CLed(QWidget* parent = nullptr);

    LampColour Colour = LampColour::Red;
    LampState State = LampState::Off;
    LampShape Shape = LampShape::Round;

    // Stores the values and draws the lamp at once.
    void SetLamp(LampColour colour, LampState state, LampShape shape);

    // The lamp image with its magenta pixels transparent.
    static const QImage& LampImages();

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace nkmidi
