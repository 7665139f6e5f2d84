#include "settings/qt/QtSettingsDialog.h"

#include "qt/CLed.h"
#include "res/ControlIds.h"
#include "settings/SettingsDialogRun.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QStyle>

namespace nkmidi {

namespace {

template <typename Widget> Widget* As(QWidget* widget) {
    return qobject_cast<Widget*>(widget);
}

} // namespace

QtSettingsDialog::QtSettingsDialog(QWidget* owner, SettingsDialogParts parts)
    : TemplateDialog(SettingsDialogTemplate(), owner), logic_(*this, std::move(parts)),
      window_([this](unsigned message, nkmsg::WParam wParam, nkmsg::LParam lParam) {
          return static_cast<nkmsg::LResult>(logic_.OnMessage(message, wParam, lParam));
      }) {
    for (const int lamp : {IdcCtsLamp, IdcDcdLamp, IdcDsrLamp, IdcRiLamp}) {
        Attach<CLed>(lamp);
    }
}

void QtSettingsDialog::OnControlCommand(int control) {
    logic_.OnCommand(control);
}

void QtSettingsDialog::OnListSelection(int control) {
    logic_.OnSelectionChanged(control);
}

void QtSettingsDialog::Prepare() {
    logic_.OnInitDialog();
    for (QWidget* widget : Controls()) {
        if (widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus) {
            widget->setFocus();
            break;
        }
    }
}

// Enter without a focused button, and any other accept: the OK button's command.
void QtSettingsDialog::accept() {
    logic_.OnCommand(IdcOk);
}

// Escape and the close box.
void QtSettingsDialog::reject() {
    logic_.OnCommand(IdcCancel);
}

std::string QtSettingsDialog::ControlText(int control) const {
    QWidget* widget = Control(control);
    if (auto* edit = As<QLineEdit>(widget)) {
        return FromQString(edit->text());
    }
    if (auto* button = As<QAbstractButton>(widget)) {
        return FromQString(button->text());
    }
    if (auto* label = As<QLabel>(widget)) {
        return FromQString(label->text());
    }
    return {};
}

void QtSettingsDialog::SetControlText(int control, std::string_view text) {
    QWidget* widget = Control(control);
    if (auto* edit = dynamic_cast<EditBox*>(widget)) {
        edit->SetText(ToQString(text));
    } else if (auto* pushButton = dynamic_cast<PushButton*>(widget)) {
        pushButton->SetCaption(ToQString(text));
    } else if (auto* button = As<QAbstractButton>(widget)) {
        button->setText(ToQString(text));
    } else if (auto* label = As<QLabel>(widget)) {
        label->setText(ToQString(text));
    }
}

void QtSettingsDialog::SetTextLimit(int control, int limit) {
    if (auto* edit = dynamic_cast<EditBox*>(Control(control))) {
        edit->SetLimit(limit);
    }
}

void QtSettingsDialog::FocusControl(int control) {
    QWidget* widget = Control(control);
    if (widget == nullptr) {
        return;
    }
    widget->setFocus(Qt::OtherFocusReason);
    if (auto* edit = As<QLineEdit>(widget)) {
        edit->selectAll();
    }
}

void QtSettingsDialog::EndDialog(int result) {
    done(result);
}

bool QtSettingsDialog::IsChecked(int control) const {
    const auto* box = As<QCheckBox>(Control(control));
    return box != nullptr && box->isChecked();
}

void QtSettingsDialog::SetChecked(int control, bool checked) {
    if (auto* box = As<QCheckBox>(Control(control))) {
        box->setChecked(checked);
    }
}

void QtSettingsDialog::EnableControl(int control, bool enabled) {
    if (QWidget* widget = Control(control)) {
        widget->setEnabled(enabled);
    }
}

void QtSettingsDialog::ClearList(int control) {
    if (auto* list = As<QComboBox>(Control(control))) {
        list->clear();
    }
}

void QtSettingsDialog::AddListEntry(int control, std::string_view text) {
    if (auto* list = As<QComboBox>(Control(control))) {
        list->addItem(ToQString(text));
        // The open list is as wide as its longest entry ("COM3 (/dev/ttyUSB0)"), the closed
        // one keeps its place.
        QAbstractItemView* view = list->view();
        view->setMinimumWidth(view->sizeHintForColumn(0) +
                              list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    }
}

int QtSettingsDialog::ListEntryCount(int control) const {
    const auto* list = As<QComboBox>(Control(control));
    return list != nullptr ? list->count() : 0;
}

std::string QtSettingsDialog::ListEntryText(int control, int index) const {
    const auto* list = As<QComboBox>(Control(control));
    return list != nullptr ? FromQString(list->itemText(index)) : std::string();
}

int QtSettingsDialog::SelectedListEntry(int control) const {
    const auto* list = As<QComboBox>(Control(control));
    return list != nullptr ? list->currentIndex() : -1;
}

void QtSettingsDialog::SelectListEntry(int control, int index) {
    if (auto* list = As<QComboBox>(Control(control))) {
        list->setCurrentIndex(index);
    }
}

void QtSettingsDialog::SetLamp(int control, LampColour colour, LampState state, LampShape shape) {
    if (auto* lamp = dynamic_cast<CLed*>(Control(control))) {
        lamp->SetLamp(colour, state, shape);
    }
}

bool QtSettingsDialog::IsShiftHeld() const {
    return (QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
}

QtSettingsDialogRunner::QtSettingsDialogRunner(SettingsDialogHost& host,
                                               MidiDeviceSlotSource& devices, ComPortSource& ports,
                                               IniAccess& ini, MessageBoxService& messageBoxes)
    : prompt_(messageBoxes),
      parts_(ProgramSettingsDialogParts(host, devices, ports, ini, messageBoxes, prompt_)) {}

bool QtSettingsDialogRunner::RunModal(SettingsDialogValues& values) {
    QtSettingsDialog dialog(nullptr, parts_);
    return RunSettingsDialog(dialog.Logic(), values, [&] {
        dialog.Prepare();
        open_ = &dialog;
        const int result = dialog.exec();
        open_ = nullptr;
        return result;
    });
}

void QtSettingsDialogRunner::BringToForeground() {
    if (open_ != nullptr) {
        open_->raise();
        open_->activateWindow();
    }
}

} // namespace nkmidi
