#include "qt/DialogControls.h"

#include "base/LiteralAmpersands.h"

#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QValidator>

namespace nkmidi {

QFont DialogFont() {
    QFont font(QStringLiteral("MS Shell Dlg"));
    font.setPointSize(8);
    return font;
}

QString ToQString(std::string_view text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQString(const QString& text) {
    return text.toLocal8Bit().toStdString();
}

// Checks each edit the user makes against the box's style, comparing it with the text the box
// held before the edit.
class EditBox::StyleValidator : public QValidator {
public:
    explicit StyleValidator(EditBox& box) : QValidator(&box), box_(box) {}

    State validate(QString& input, int&) const override {
        if (box_.settingText_) {
            input = box_.Converted(input);
            return Acceptable;
        }
        const QString& before = box_.before_;
        if ((box_.style_ & DigitsOnly) != 0 && NonDigits(input) > NonDigits(before)) {
            return Invalid;
        }
        if (box_.limit_ >= 0 && StoredSize(input) > box_.limit_ &&
            StoredSize(input) > StoredSize(before)) {
            return Invalid;
        }
        input = box_.Converted(input);
        return Acceptable;
    }

private:
    // The limits are those of the stored values, which are bytes of the system's encoding: a
    // letter such as "é" takes two of them.
    static qsizetype StoredSize(const QString& text) { return text.toLocal8Bit().size(); }

    static qsizetype NonDigits(const QString& text) {
        qsizetype count = 0;
        for (const QChar c : text) {
            count += c.isDigit() ? 0 : 1;
        }
        return count;
    }

    EditBox& box_;
};

EditBox::EditBox(QWidget* parent, int style) : QLineEdit(parent), style_(style) {
    setValidator(new StyleValidator(*this));
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { before_ = text; });
}

void EditBox::SetText(const QString& text) {
    settingText_ = true;
    setText(Converted(text));
    settingText_ = false;
}

// Letter by letter, so that the text keeps its length.
QString EditBox::Converted(const QString& text) const {
    if ((style_ & UpperCase) == 0) {
        return text;
    }
    QString upper = text;
    for (QChar& c : upper) {
        c = c.toUpper();
    }
    return upper;
}

PushButton::PushButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    UpdateToolTip();
}

void PushButton::SetCaption(const QString& caption) {
    setText(caption);
    UpdateToolTip();
}

// The width that the style gives the caption inside the button's frame.
int PushButton::CaptionWidth() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    return contents.width() - 2 * style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this);
}

QString PushButton::ShownCaption() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, CaptionWidth(), Qt::TextShowMnemonic);
}

void PushButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = ShownCaption();
    painter.drawControl(QStyle::CE_PushButton, option);
}

void PushButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    UpdateToolTip();
}

// The tip is plain text: a caption's doubled "&" (a literal one) shows there as one.
void PushButton::UpdateToolTip() {
    setToolTip(ShownCaption() != text() ? ToQString(WithoutLiteralAmpersands(FromQString(text())))
                                        : QString());
}

} // namespace nkmidi
