#include "qt/DialogUnits.h"

#include <QFontMetrics>

namespace nkmidi {

namespace {

// The average width of the 52 letters, rounded, as Windows measures a dialog font.
int AverageCharacterWidth(const QFontMetrics& metrics) {
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return (letters / 26 + 1) / 2;
}

} // namespace

DialogUnits::DialogUnits(const QFont& dialogFont)
    : DialogUnits(AverageCharacterWidth(QFontMetrics(dialogFont)),
                  QFontMetrics(dialogFont).height()) {}

} // namespace nkmidi
