#include "settings/qt/QtSettingsDialog.h"

#include "qt/CLed.h"
#include "qt/DialogUnits.h"
#include "res/ControlIds.h"
#include "settings/SettingsDialogRun.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <array>

namespace nkmidi {

namespace {

constexpr int kWidthUnits = 477;
constexpr int kHeightUnits = 282;
constexpr int kNoId = -1;

} // namespace

struct QtSettingsDialog::ControlTemplate {
    enum class Kind { GroupBox, Label, CheckBox, Edit, ComboBox, Button, DefaultButton, Lamp };
    int id;
    Kind kind;
    const char* text;
    int x, y, width, height;
    int editStyle = EditBox::Plain;
};

namespace {

using Template = QtSettingsDialog::ControlTemplate;
using Kind = Template::Kind;

} // namespace

// The controls of dialog 103 in template order, which is also the tab order. The height of the
// port list is that of its dropped-down list, as in the template; closed, it is one line high.
static const Template kControls[] = {
    {kNoId, Kind::GroupBox, "MIDI Input Devices", 7, 7, 224, 98},
    {1001, Kind::CheckBox, "", 23, 21, 191, 10},
    {1002, Kind::CheckBox, "", 23, 34, 191, 10},
    {1003, Kind::CheckBox, "", 23, 47, 191, 10},
    {1004, Kind::CheckBox, "", 23, 60, 191, 10},
    {1005, Kind::CheckBox, "", 23, 73, 191, 10},
    {IdcFilterNoteOff, Kind::CheckBox, "Filter NOTE OFF messages", 14, 88, 198, 10},
    {kNoId, Kind::GroupBox, "COM switches", 7, 109, 224, 143},
    {IdcComEnable, Kind::CheckBox, "Enable COM port switches", 23, 127, 195, 10},
    {kNoId, Kind::Label, "Port:", 30, 146, 17, 8},
    {IdcComPort, Kind::ComboBox, "", 50, 143, 70, 30},
    {IdcComRefresh, Kind::Button, "Refresh", 123, 143, 50, 13},
    {kNoId, Kind::Label, "Device:", 178, 145, 25, 8},
    {IdcComDevice, Kind::Edit, "", 205, 143, 15, 12, EditBox::DigitsOnly},
    {IdcCts, Kind::CheckBox, "CTS - Pin 8 DE9 / Pin 5 DB25", 29, 162, 106, 10},
    {IdcCtsLamp, Kind::Lamp, "O", 150, 162, 8, 8},
    {IdcCtsMute, Kind::CheckBox, "Mute audio", 164, 162, 51, 10},
    {IdcDcd, Kind::CheckBox, "DCD - Pin 1 DE9 / Pin 8 DB25", 29, 175, 107, 10},
    {IdcDcdLamp, Kind::Lamp, "O", 150, 175, 8, 8},
    {IdcDcdMute, Kind::CheckBox, "Mute audio", 164, 175, 51, 10},
    {IdcDsr, Kind::CheckBox, "DSR - Pin 6 DE9 / Pin 6 DB25", 29, 188, 107, 10},
    {IdcDsrLamp, Kind::Lamp, "O", 150, 188, 8, 8},
    {IdcDsrMute, Kind::CheckBox, "Mute audio", 164, 188, 51, 10},
    {IdcRi, Kind::CheckBox, "RI - Pin 9 DE9 / Pin 22 DB25", 29, 201, 105, 10},
    {IdcRiLamp, Kind::Lamp, "O", 150, 201, 8, 8},
    {IdcRiMute, Kind::CheckBox, "Mute audio", 164, 201, 51, 10},
    {IdcRtsOn, Kind::CheckBox, "Set RTS ON (Pin 7 DE9 / Pin 4 DB25)", 29, 222, 131, 10},
    {IdcDtrOn, Kind::CheckBox, "Set DTR ON (Pin 4 DE9 / Pin 20 DB25)", 29, 235, 136, 10},
    {kNoId, Kind::GroupBox, "", 239, 7, 231, 245},
    {kNoId, Kind::GroupBox, "Nukalog networking", 250, 14, 212, 60},
    {kNoId, Kind::Label, "Broadcast address:", 256, 31, 74, 8},
    {IdcBroadcastAddress, Kind::Edit, "", 336, 29, 72, 13},
    {IdcDefaultBroadcastAddress, Kind::Button, "Default", 412, 29, 43, 13},
    {kNoId, Kind::Label, "Port:", 256, 45, 74, 8},
    {IdcPort, Kind::Edit, "", 336, 43, 32, 12},
    {IdcDefaultPort, Kind::Button, "Default", 412, 43, 43, 13},
    {kNoId, Kind::Label, "Application ID:", 256, 59, 74, 8},
    {IdcApplicationId, Kind::Edit, "", 336, 57, 71, 12, EditBox::UpperCase},
    {IdcDefaultApplicationId, Kind::Button, "Default", 412, 57, 43, 13},
    {kNoId, Kind::GroupBox, "Remote command", 249, 82, 213, 59},
    {kNoId, Kind::Label, "Text command:", 257, 94, 74, 8},
    {IdcTextCmd, Kind::Edit, "", 335, 93, 71, 12, EditBox::UpperCase},
    {IdcDefaultTextCmd, Kind::Button, "Default", 411, 92, 43, 13},
    {kNoId, Kind::Label, "Destination (optional):", 256, 110, 74, 8},
    {IdcDestination, Kind::Edit, "", 335, 107, 71, 12},
    {kNoId, Kind::Label, "Last command sent:", 255, 124, 74, 8},
    {IdcLastCommand, Kind::Edit, "", 335, 122, 119, 12, EditBox::UpperCase},
    {kNoId, Kind::GroupBox, "Load", 249, 149, 213, 45},
    {1501, Kind::Button, "Profile 1", 254, 159, 50, 14},
    {1502, Kind::Button, "Profile 2", 305, 159, 50, 14},
    {1503, Kind::Button, "Profile 3", 356, 159, 50, 14},
    {1504, Kind::Button, "Profile 4", 407, 159, 50, 14},
    {1505, Kind::Button, "Profile 5", 254, 175, 50, 14},
    {1506, Kind::Button, "Profile 6", 306, 175, 50, 14},
    {1507, Kind::Button, "Profile 7", 356, 175, 50, 14},
    {1508, Kind::Button, "Profile 8", 408, 175, 50, 14},
    {kNoId, Kind::GroupBox, "Save as (shift+click to rename or delete)", 249, 203, 213, 44},
    {1601, Kind::Button, "Profile 1", 254, 215, 50, 14},
    {1602, Kind::Button, "Profile 2", 305, 215, 50, 14},
    {1603, Kind::Button, "Profile 3", 356, 215, 50, 14},
    {1604, Kind::Button, "Profile 4", 407, 215, 50, 14},
    {1605, Kind::Button, "Profile 5", 254, 230, 50, 14},
    {1606, Kind::Button, "Profile 6", 306, 230, 50, 14},
    {1607, Kind::Button, "Profile 7", 356, 230, 50, 14},
    {1608, Kind::Button, "Profile 8", 408, 230, 50, 14},
    {IdcStatusLine, Kind::Label, "", 7, 263, 224, 8},
    {IdcCancel, Kind::Button, "Cancel", 310, 259, 50, 16},
    {IdcApply, Kind::Button, "Apply", 365, 259, 50, 16},
    {IdcOk, Kind::DefaultButton, "OK", 420, 259, 50, 16},
};

namespace {

constexpr int kClosedComboHeightUnits = 13;

template <typename Widget> Widget* As(QWidget* widget) {
    return qobject_cast<Widget*>(widget);
}

} // namespace

QtSettingsDialog::QtSettingsDialog(QWidget* owner, SettingsDialogParts parts)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      logic_(*this, std::move(parts)),
      window_([this](unsigned message, nkmsg::WParam wParam, nkmsg::LParam lParam) {
          return static_cast<nkmsg::LResult>(logic_.OnMessage(message, wParam, lParam));
      }) {
    setFont(DialogFont());
    setWindowTitle(QStringLiteral("nkMidi"));
    const DialogUnits units(font());
    setFixedSize(units.X(kWidthUnits), units.Y(kHeightUnits));
    for (const Template& control : kControls) {
        AddControl(control);
    }
}

void QtSettingsDialog::AddControl(const Template& control) {
    const DialogUnits units(font());
    QRect rect = units.Rect(control.x, control.y, control.width, control.height);
    const QString text = QString::fromLatin1(control.text);
    const int id = control.id;
    QWidget* widget = nullptr;
    switch (control.kind) {
    case Kind::GroupBox: {
        auto* box = new QGroupBox(text, this);
        box->setFocusPolicy(Qt::NoFocus);
        widget = box;
        break;
    }
    case Kind::Label:
        widget = new QLabel(text, this);
        break;
    case Kind::CheckBox: {
        auto* box = new QCheckBox(text, this);
        connect(box, &QCheckBox::clicked, this, [this, id] { logic_.OnCommand(id); });
        widget = box;
        break;
    }
    case Kind::Edit: {
        auto* edit = new EditBox(this, control.editStyle);
        if (id == IdcLastCommand) {
            edit->setReadOnly(true);
            edit->setEnabled(false);
        }
        widget = edit;
        break;
    }
    case Kind::ComboBox: {
        auto* list = new QComboBox(this);
        connect(list, &QComboBox::activated, this, [this, id] { logic_.OnSelectionChanged(id); });
        rect.setHeight(units.Y(kClosedComboHeightUnits));
        widget = list;
        break;
    }
    case Kind::Button:
    case Kind::DefaultButton: {
        auto* button = new QPushButton(text, this);
        button->setAutoDefault(true);
        button->setDefault(control.kind == Kind::DefaultButton);
        connect(button, &QPushButton::clicked, this, [this, id] { logic_.OnCommand(id); });
        widget = button;
        break;
    }
    case Kind::Lamp:
        widget = new CLed(this);
        break;
    }
    widget->setGeometry(rect);
    if (control.kind == Kind::GroupBox) {
        widget->lower(); // a frame must not cover the controls inside it
    }
    if (id != kNoId) {
        controls_[id] = widget;
    }
}

void QtSettingsDialog::Prepare() {
    logic_.OnInitDialog();
    for (const Template& control : kControls) {
        QWidget* widget = Control(control.id);
        if (widget != nullptr && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus) {
            widget->setFocus();
            break;
        }
    }
}

QWidget* QtSettingsDialog::Control(int control) const {
    const auto found = controls_.find(control);
    return found == controls_.end() ? nullptr : found->second;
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
