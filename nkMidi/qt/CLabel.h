// CLabel: a static text with its own text colour, background and font, whose font can be made
// bold or given a pixel height after it is shown.
#pragma once

#include <QLabel>

namespace nkmidi {

class CLabel : public QLabel {
public:
    explicit CLabel(QWidget* parent = nullptr);

    // Weight 700; the label is redrawn at once.
    void SetBoldWeight();
    // A negative height is a character height in pixels, a positive one a cell height; the
    // label is redrawn at once.
    void SetFontHeight(int height);
    // With notify set, a left click opens the label's text (a link) with the desktop.
    void SetNotify(bool notify) { notify_ = notify; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ApplyFont();

    QFont description_;
    bool notify_ = false;
};

} // namespace nkmidi
