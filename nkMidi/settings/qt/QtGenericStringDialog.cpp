#include "settings/qt/QtGenericStringDialog.h"

#include "qt/DialogUnits.h"
#include "res/ControlIds.h"

#include <QApplication>

namespace nkmidi {

namespace {

constexpr int kWidthUnits = 186;
constexpr int kHeightUnits = 72;

} // namespace

QtGenericStringDialog::QtGenericStringDialog(QWidget* owner, MessageBoxService& messageBoxes)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      logic_(*this, messageBoxes), prompt_(QStringLiteral("Static"), this),
      value_(this, EditBox::Plain), ok_(QStringLiteral("OK"), this),
      cancel_(QStringLiteral("Cancel"), this) {
    setFont(DialogFont());
    const DialogUnits units(font());
    setFixedSize(units.X(kWidthUnits), units.Y(kHeightUnits));
    prompt_.setGeometry(units.Rect(7, 7, 172, 19));
    prompt_.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    prompt_.setWordWrap(true);
    value_.setGeometry(units.Rect(7, 32, 172, 12));
    ok_.setGeometry(units.Rect(39, 51, 50, 14));
    ok_.setDefault(true);
    cancel_.setGeometry(units.Rect(101, 51, 50, 14));
    connect(&ok_, &QPushButton::clicked, this, [this] { logic_.OnOK(); });
    connect(&cancel_, &QPushButton::clicked, this, [this] { logic_.OnCancel(); });
}

void QtGenericStringDialog::Prepare() {
    logic_.OnInitDialog();
    value_.setFocus();
    value_.selectAll();
}

QWidget* QtGenericStringDialog::Control(int control) {
    switch (control) {
    case IdcNamePrompt:
        return &prompt_;
    case IdcNameValue:
        return &value_;
    case IdcOk:
        return &ok_;
    case IdcCancel:
        return &cancel_;
    default:
        return nullptr;
    }
}

void QtGenericStringDialog::accept() {
    logic_.OnOK();
}

// Escape and the close box.
void QtGenericStringDialog::reject() {
    logic_.OnCancel();
}

std::string QtGenericStringDialog::ControlText(int control) const {
    if (control == IdcNameValue) {
        return FromQString(value_.text());
    }
    return control == IdcNamePrompt ? FromQString(prompt_.text()) : std::string();
}

void QtGenericStringDialog::SetControlText(int control, std::string_view text) {
    if (control == IdcNameValue) {
        value_.SetText(ToQString(text));
    } else if (control == IdcNamePrompt) {
        prompt_.setText(ToQString(text));
    }
}

void QtGenericStringDialog::SetTextLimit(int control, int limit) {
    if (control == IdcNameValue) {
        value_.SetLimit(limit);
    }
}

void QtGenericStringDialog::FocusControl(int control) {
    if (QWidget* widget = Control(control)) {
        widget->setFocus();
    }
    if (control == IdcNameValue) {
        value_.selectAll();
    }
}

void QtGenericStringDialog::EndDialog(int result) {
    done(result);
}

void QtGenericStringDialog::SetCaption(std::string_view caption) {
    setWindowTitle(ToQString(caption));
}

std::optional<std::string> QtNamePrompt::Ask(int captionId, int promptId,
                                             const std::string& initialText) {
    QtGenericStringDialog dialog(QApplication::activeWindow(), messageBoxes_);
    dialog.Logic().CaptionId = captionId;
    dialog.Logic().PromptId = promptId;
    dialog.Logic().Value = initialText;
    dialog.Prepare();
    if (dialog.exec() != IdcOk) {
        return std::nullopt;
    }
    return dialog.Logic().Value;
}

} // namespace nkmidi
