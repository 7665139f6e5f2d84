// Controls of the program's dialogs on Qt: the dialog font, text conversion, the edit box with
// the platform edit control's styles (text limit, upper case, digits only), and the push button
// whose caption keeps its start when it is too long for the button.
#pragma once

#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <string>
#include <string_view>

namespace nkmidi {

// "MS Shell Dlg" 8, the font of the dialog templates; the desktop's fallback stands in for it.
QFont DialogFont();

QString ToQString(std::string_view text);
std::string FromQString(const QString& text);

class EditBox : public QLineEdit {
public:
    enum Style { Plain = 0, UpperCase = 1, DigitsOnly = 2 };

    EditBox(QWidget* parent, int style);

    // Typing and pasting stop at the limit (-1: none), counted in the bytes the text takes
    // when stored, as the checks count it; a longer text put in by SetText stays whole, and
    // can be shortened.
    void SetLimit(int limit) { limit_ = limit; }
    int Limit() const { return limit_; }
    // Puts the text in as the platform's edit control does: letters in capitals for an
    // upper-case box, nothing cut, no style checked. Texts from the program come in this way,
    // not by setText, which would check them as typed.
    void SetText(const QString& text);

private:
    class StyleValidator;
    QString Converted(const QString& text) const;

    int style_;
    int limit_ = -1;
    QString before_;
    bool settingText_ = false;
};

// A caption too long for its button (a long profile name) is shown from its start and cut at the
// end with an ellipsis; the whole caption is then the button's tool tip. text() stays whole.
class PushButton : public QPushButton {
public:
    PushButton(const QString& caption, QWidget* parent);

    void SetCaption(const QString& caption);
    // The caption as the button shows it.
    QString ShownCaption() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int CaptionWidth() const;
    void UpdateToolTip();
};

} // namespace nkmidi
