// CLed: the 16 x 16 indicator lamp on a static control of a dialog template, drawn from the
// lamp image (bitmap 137). It never erases its area, so what lies around the lamp keeps the
// dialog's own background.
#pragma once

#include "base/Led.h"
#include "win/SubclassedControl.h"

namespace nkmidi {

class CLed final : public SubclassedControl {
public:
    CLed();
    ~CLed() override;

    LampColour Colour = LampColour::Red;
    LampState State = LampState::Off;
    LampShape Shape = LampShape::Round;

    // Stores the values and draws the lamp at once.
    void SetLamp(LampColour colour, LampState state, LampShape shape);
    // Draws one lamp cell into a device context of the control.
    void DrawLamp(HDC target, LampColour colour, LampState state, LampShape shape) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HBITMAP lampImages_;
};

} // namespace nkmidi
