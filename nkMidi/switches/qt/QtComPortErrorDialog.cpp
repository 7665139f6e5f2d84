/*
 * Shows the COM port error dialog in Qt and returns the user's choice. The prompt builds a dialog
 * on the stack for a request, prepares it for the port, adds the hint if there is one, and only
 * then runs it. Commands from the controls and Escape both end up in the shared logic, which calls
 * back through the view interface.
 */
#include "switches/qt/QtComPortErrorDialog.h"

#include "qt/DialogControls.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>

#include <algorithm>

namespace nkmidi {

namespace {

// Space between the explanation and the hint below it, in dialog units.
constexpr int kHintGap = 3;

} // namespace

QtComPortErrorDialog::QtComPortErrorDialog(QWidget* parent)
    : TemplateDialog(ComPortErrorDialogTemplate(), parent), logic_(*this) {}

void QtComPortErrorDialog::OnControlCommand(int control) {
    logic_.OnCommand(control);
}

void QtComPortErrorDialog::Prepare(const std::string& portName) {
    logic_.PortName = portName;
    if (logic_.OnInitDialog()) {
        Control(IdcOk)->setFocus();
    }
}

// Each call with text adds a label and grows the dialog again, so call it once, before the dialog
// is shown.
void QtComPortErrorDialog::ShowHint(const std::string& hint) {
    if (hint.empty()) {
        return;
    }
    // The hint takes the explanation's width and height, right below it.
    const auto& controls = Template().Controls;
    const auto explanation =
        std::find_if(controls.begin(), controls.end(), [](const ControlTemplate& control) {
            return control.Text == kComPortErrorExplanation;
        });
    // For an explanation 40 units high this is 43: the hint starts 43 units below the
    // explanation's top, and the dialog gets 43 units taller.
    const int growth = explanation->Height + kHintGap;
    ControlTemplate place = *explanation;
    place.Y += growth;
    auto* label = new QLabel(ToQString(hint), this);
    label->setObjectName(QStringLiteral("hint"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(ControlRect(place));
    // The buttons keep their distance from the bottom edge.
    const DialogUnits units = Units();
    // Subtracting two converted heights makes any rounding fall as it would in a template that
    // much taller.
    const int pixels = units.Y(Template().Height + growth) - units.Y(Template().Height);
    for (const int button : std::initializer_list<int>{IdcOk, IdcCancel, IdcComPortErrorRetry}) {
        QWidget* widget = Control(button);
        widget->move(widget->x(), widget->y() + pixels);
    }
    setFixedSize(width(), height() + pixels);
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

ComPortErrorChoice QtComPortErrorPrompt::AskComPortError(const std::string& portName) {
    // exec() runs an event loop, so a second request can arrive while the first still waits in it.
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
    // The dialog lives in this call's stack frame, so the pointer must not outlast it.
    open_ = nullptr;
    return static_cast<ComPortErrorChoice>(result);
}

} // namespace nkmidi
