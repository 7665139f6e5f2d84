#include "switches/qt/QtComPortErrorDialog.h"

#include "qt/DialogUnits.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace nkmidi {

namespace {

constexpr int kWidthUnits = 304;
constexpr int kHeightUnits = 98;
constexpr int kButtonY = 62;
constexpr int kButtonWidth = 91;
constexpr int kButtonHeight = 29;
// The hint below the explanation: room for three lines of text, like the explanation.
constexpr int kHintY = 55;
constexpr int kHintHeight = 27;
constexpr int kHintGrowth = kHintHeight + 3;

QString Text(std::string_view text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

QFont DialogFont() {
    QFont font = QFont("MS Shell Dlg");
    font.setPointSize(8);
    return font;
}

} // namespace

QtComPortErrorDialog::QtComPortErrorDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), logic_(*this) {
    setFont(DialogFont());
    setWindowTitle(Text(kComPortErrorCaption));
    const DialogUnits units(font());
    setFixedSize(units.X(kWidthUnits), units.Y(kHeightUnits));

    // Template order, which is also the tab order.
    QPushButton* session = AddButton(IdcOk, kComPortErrorDisableForSessionText, 106);
    session->setDefault(true);
    AddButton(IdcCancel, kComPortErrorDisablePermanentlyText, 205);
    AddButton(IdcComPortErrorRetry, kComPortErrorRetryText, 7);

    auto* explanation = new QLabel(Text(kComPortErrorExplanation), this);
    explanation->setWordWrap(true);
    explanation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    explanation->setGeometry(units.Rect(38, 25, 259, 27));

    auto* icon = new QLabel(this);
    icon->setGeometry(units.Rect(7, 7, 20, 20));
    controls_[IdcComPortErrorIcon] = icon;

    auto* message = new QLabel(QStringLiteral("Static"), this);
    message->setGeometry(units.Rect(38, 7, 259, 8));
    controls_[IdcComPortErrorMessage] = message;
}

QPushButton* QtComPortErrorDialog::AddButton(int control, std::string_view text, int x) {
    auto* button = new QPushButton(Text(text), this);
    button->setAutoDefault(true);
    button->setGeometry(DialogUnits(font()).Rect(x, kButtonY, kButtonWidth, kButtonHeight));
    connect(button, &QPushButton::clicked, this, [this, control] { logic_.OnCommand(control); });
    controls_[control] = button;
    return button;
}

void QtComPortErrorDialog::Prepare(const std::string& portName) {
    logic_.PortName = portName;
    if (logic_.OnInitDialog()) {
        Control(IdcOk)->setFocus();
    }
}

void QtComPortErrorDialog::ShowHint(const std::string& hint) {
    if (hint.empty()) {
        return;
    }
    const DialogUnits units(font());
    auto* label = new QLabel(Text(hint), this);
    label->setObjectName(QStringLiteral("hint"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(units.Rect(38, kHintY, 259, kHintHeight));
    // The buttons keep their distance from the bottom edge.
    const int growth = units.Y(kHeightUnits + kHintGrowth) - units.Y(kHeightUnits);
    for (const int button : std::initializer_list<int>{IdcOk, IdcCancel, IdcComPortErrorRetry}) {
        QWidget* widget = Control(button);
        widget->move(widget->x(), widget->y() + growth);
    }
    setFixedSize(width(), height() + growth);
}

QWidget* QtComPortErrorDialog::Control(int control) const {
    const auto found = controls_.find(control);
    return found == controls_.end() ? nullptr : found->second;
}

// Escape and a close request act as the "Disable this port permanently" button.
void QtComPortErrorDialog::reject() {
    logic_.OnCommand(IdcCancel);
}

void QtComPortErrorDialog::ShowErrorIcon(int control) {
    if (auto* label = qobject_cast<QLabel*>(Control(control))) {
        const int size = label->width();
        label->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(size, size));
    }
}

void QtComPortErrorDialog::SetControlText(int control, std::string_view text) {
    if (auto* label = qobject_cast<QLabel*>(Control(control))) {
        label->setText(Text(text));
    }
}

void QtComPortErrorDialog::EndDialog(int result) {
    done(result);
}

ComPortErrorChoice QtComPortErrorPrompt::AskComPortError(const std::string& portName) {
    if (open_ != nullptr) {
        open_->raise();
        open_->activateWindow();
        return ComPortErrorAbandoned;
    }
    QtComPortErrorDialog dialog(QApplication::activeModalWidget());
    dialog.Prepare(portName);
    if (hint_) {
        dialog.ShowHint(hint_());
    }
    open_ = &dialog;
    const int result = dialog.exec();
    open_ = nullptr;
    return static_cast<ComPortErrorChoice>(result);
}

} // namespace nkmidi
