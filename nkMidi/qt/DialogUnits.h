// Dialog units to pixels, as the Windows dialog manager converts them: a horizontal unit is a
// quarter of the dialog font's average character width, a vertical unit an eighth of its
// character height.
#pragma once

#include <QFont>
#include <QRect>

namespace nkmidi {

class DialogUnits {
public:
    explicit DialogUnits(const QFont& dialogFont);
    DialogUnits(int averageCharacterWidth, int characterHeight)
        : baseX_(averageCharacterWidth), baseY_(characterHeight) {}

    int X(int units) const { return units * baseX_ / 4; }
    int Y(int units) const { return units * baseY_ / 8; }
    QRect Rect(int x, int y, int width, int height) const {
        return QRect(X(x), Y(y), X(width), Y(height));
    }

private:
    int baseX_;
    int baseY_;
};

} // namespace nkmidi
