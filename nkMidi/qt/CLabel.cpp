/*
 * The setters change one kept font description and ApplyFont hands it to the label, so weight and
 * height combine in either order.
 */
#include "qt/CLabel.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QUrl>

namespace nkmidi {

CLabel::CLabel(QWidget* parent) : QLabel(parent), description_(font()) {
    setAutoFillBackground(true);
    QPalette colours = palette();
    // Setting the role to its own colour marks it as set, so a parent's palette no longer replaces
    // it, and gives the disabled state the same colour.
    colours.setColor(QPalette::WindowText, colours.color(QPalette::WindowText));
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    setPalette(colours);
}

void CLabel::ApplyFont() {
    setFont(description_);
    repaint();
}

void CLabel::SetBoldWeight() {
    description_.setWeight(QFont::Bold);
    ApplyFont();
}

void CLabel::SetFontHeight(int height) {
    // -12 gives 12 pixels; 0 keeps the size and only reapplies the font.
    if (height < 0) {
        description_.setPixelSize(-height);
    } else if (height > 0) {
        // A cell height includes the internal leading; scale the character height to fit.
        const QFontMetrics metrics(description_);
        const int cell = metrics.height();
        const int character = metrics.ascent() + metrics.descent() - metrics.leading();
        description_.setPixelSize(std::max(1, height * std::max(1, character) / std::max(1, cell)));
    }
    ApplyFont();
}

void CLabel::mousePressEvent(QMouseEvent* event) {
    if (notify_ && event->button() == Qt::LeftButton) {
        // fromUserInput also accepts an address typed without its scheme.
        QDesktopServices::openUrl(QUrl::fromUserInput(text()));
    }
    QLabel::mousePressEvent(event);
}

} // namespace nkmidi
