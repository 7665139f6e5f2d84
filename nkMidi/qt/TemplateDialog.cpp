#include "qt/TemplateDialog.h"

#include "base/LiteralAmpersands.h"
#include "qt/DialogControls.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>

namespace nkmidi {

namespace {

using namespace styles;

// The kind of a control is in the low four bits of its style.
constexpr std::uint32_t kKindMask = 0x000F;
constexpr int kClosedListHeight = 13;

// The number has meaning only together with the class: 3 is a check box for a button but an icon
// for a static.
std::uint32_t Kind(const ControlTemplate& control) {
    return control.Style & kKindMask;
}

// All the bits must be set, not just one: WsCaption is 0x00C00000, so WsBorder (0x00800000) alone
// does not count as a caption.
bool Has(std::uint32_t style, std::uint32_t bits) {
    return (style & bits) == bits;
}

int EditStyle(std::uint32_t style) {
    return (Has(style, EsUpperCase) ? EditBox::UpperCase : EditBox::Plain) |
           (Has(style, EsNumber) ? EditBox::DigitsOnly : EditBox::Plain);
}

} // namespace

Qt::WindowFlags TemplateDialog::WindowFlags(const DialogTemplate& dialog) {
    Qt::WindowFlags flags = Has(dialog.ExStyle, WsExAppWindow) ? Qt::Window : Qt::Dialog;
    if (!Has(dialog.Style, WsCaption)) {
        return flags | Qt::FramelessWindowHint;
    }
    if (Has(dialog.Style, WsSysMenu)) {
        return flags | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    // CustomizeWindowHint turns off Qt's default title bar buttons, which leaves a caption without
    // a close box.
    return flags | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
}

// Only a reference to the template is kept, so the template must outlive the dialog.
TemplateDialog::TemplateDialog(const DialogTemplate& dialog, QWidget* parent)
    : QDialog(parent, WindowFlags(dialog)), template_(dialog) {
    // Units() measures with font(), so the font must be set before any size or place is computed.
    if (Has(dialog.Style, DsSetFont)) {
        setFont(DialogFont());
    }
    setWindowTitle(ToQString(dialog.Caption));
    const DialogUnits units = Units();
    setFixedSize(units.X(dialog.Width), units.Y(dialog.Height));
    for (const ControlTemplate& control : dialog.Controls) {
        QWidget* widget = Create(control);
        widget->setGeometry(ControlRect(control));
        if (Has(control.Style, WsDisabled)) {
            widget->setEnabled(false);
        }
        if (control.Class == ControlClass::Button && Kind(control) == BsGroupBox) {
            widget->lower(); // a frame must not cover the controls inside it
        }
        controls_.push_back(widget);
        // Unnumbered controls all carry -1 and would overwrite each other in the map; they stay
        // reachable through the list.
        if (control.Id != kNoControlId) {
            numbered_[control.Id] = widget;
        }
    }
}

QRect TemplateDialog::ControlRect(const ControlTemplate& control) const {
    const DialogUnits units = Units();
    QRect rect = units.Rect(control.X, control.Y, control.Width, control.Height);
    // The COM port list, for example, has a template height of 30 units but gets 13 here.
    if (control.Class == ControlClass::ComboBox) {
        rect.setHeight(units.Y(kClosedListHeight));
    }
    return rect;
}

QWidget* TemplateDialog::Create(const ControlTemplate& control) {
    const QString text = ToQString(control.Text);
    const int id = control.Id;
    switch (control.Class) {
    case ControlClass::Button:
        switch (Kind(control)) {
        case BsGroupBox: {
            auto* box = new QGroupBox(text, this);
            box->setFocusPolicy(Qt::NoFocus);
            return box;
        }
        case BsAutoCheckBox: {
            auto* box = new QCheckBox(text, this);
            connect(box, &QCheckBox::clicked, this, [this, id] { OnControlCommand(id); });
            return box;
        }
        default: {
            auto* button = new PushButton(text, this);
            button->setAutoDefault(true);
            button->setDefault(Kind(control) == BsDefPushButton);
            connect(button, &QPushButton::clicked, this, [this, id] { OnControlCommand(id); });
            return button;
        }
        }
    case ControlClass::Edit: {
        auto* edit = new EditBox(this, EditStyle(control.Style));
        edit->setReadOnly(Has(control.Style, EsReadOnly));
        return edit;
    }
    case ControlClass::ComboBox: {
        auto* list = new QComboBox(this);
        connect(list, &QComboBox::activated, this, [this, id] { OnListSelection(id); });
        return list;
    }
    case ControlClass::ListBox:
        return CreateListBox(control);
    case ControlClass::Static:
        break;
    }
    auto* label = new QLabel(this);
    SetUpStatic(*label, control);
    return label;
}

// A list box is a list of rows without a header (the template's own labels title its
// columns), one column until the view sets its columns at its tab stops.
QWidget* TemplateDialog::CreateListBox(const ControlTemplate& control) {
    auto* list = new QTreeWidget(this);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setItemsExpandable(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setColumnCount(1);
    const int id = control.Id;
    connect(list, &QTreeWidget::itemSelectionChanged, this, [this, id] { OnListSelection(id); });
    return list;
}

void TemplateDialog::SetListColumns(int control, std::span<const int> stops) {
    auto* list = ControlAs<QTreeWidget>(control);
    if (list == nullptr) {
        return;
    }
    const DialogUnits units = Units();
    list->setColumnCount(static_cast<int>(stops.size()) + 1);
    int left = 0;
    for (std::size_t column = 0; column < stops.size(); ++column) {
        list->setColumnWidth(static_cast<int>(column), units.X(stops[column] - left));
        left = stops[column];
    }
}

// A static text stands at the top left of its place and wraps its lines at the right edge; a
// static icon shows the picture the view gives it.
void TemplateDialog::SetUpStatic(QLabel& label, const ControlTemplate& control) {
    // Replace can pass the template of any control here, so the class is tested before the kind; a
    // label put in place of a check box gets no text.
    if (control.Class != ControlClass::Static || Kind(control) == SsIcon) {
        return;
    }
    label.setText(ToQString(control.Text));
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label.setWordWrap(true);
}

void TemplateDialog::Replace(int control, QWidget* widget) {
    const auto found = numbered_.find(control);
    if (found == numbered_.end()) {
        delete widget;
        return;
    }
    QWidget* old = found->second;
    const auto index = static_cast<std::size_t>(std::find(controls_.begin(), controls_.end(), old) -
                                                controls_.begin());
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        SetUpStatic(*label, template_.Controls[index]);
    }
    widget->setGeometry(old->geometry());
    widget->setEnabled(old->isEnabled());
    // The new widget goes directly under the old one and directly after it in the tab order, so it
    // holds the exact place once the old one is deleted.
    widget->stackUnder(old);
    if (widget->focusPolicy() != Qt::NoFocus) {
        QWidget::setTabOrder(old, widget);
    }
    // Everything taken from the old widget must be read before this; pointers to it that Control
    // returned earlier are no longer valid.
    delete old;
    controls_[index] = widget;
    found->second = widget;
}

QWidget* TemplateDialog::Control(int control) const {
    const auto found = numbered_.find(control);
    return found == numbered_.end() ? nullptr : found->second;
}

std::string TemplateDialog::ControlText(int control) const {
    QWidget* widget = Control(control);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        return FromQString(edit->text());
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return WithoutLiteralAmpersands(FromQString(button->text()));
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return FromQString(label->text());
    }
    return {};
}

void TemplateDialog::SetControlText(int control, std::string_view text) {
    QWidget* widget = Control(control);
    if (auto* edit = dynamic_cast<EditBox*>(widget)) {
        edit->SetText(ToQString(text));
    } else if (auto* pushButton = dynamic_cast<PushButton*>(widget)) {
        pushButton->SetCaption(ToQString(WithLiteralAmpersands(text)));
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(ToQString(WithLiteralAmpersands(text)));
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(ToQString(text));
    }
}

void TemplateDialog::SetTextLimit(int control, int limit) {
    if (auto* edit = dynamic_cast<EditBox*>(Control(control))) {
        edit->SetLimit(limit);
    }
}

void TemplateDialog::FocusControl(int control) {
    QWidget* widget = Control(control);
    if (widget == nullptr) {
        return;
    }
    widget->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->selectAll();
    }
}

void TemplateDialog::SetCaption(std::string_view caption) {
    setWindowTitle(ToQString(caption));
}

bool TemplateDialog::IsChecked(int control) const {
    const auto* box = qobject_cast<QCheckBox*>(Control(control));
    return box != nullptr && box->isChecked();
}

void TemplateDialog::SetChecked(int control, bool checked) {
    if (auto* box = qobject_cast<QCheckBox*>(Control(control))) {
        box->setChecked(checked);
    }
}

void TemplateDialog::EnableControl(int control, bool enabled) {
    if (QWidget* widget = Control(control)) {
        widget->setEnabled(enabled);
    }
}

void TemplateDialog::ClearList(int control) {
    if (auto* list = qobject_cast<QComboBox*>(Control(control))) {
        list->clear();
    }
}

void TemplateDialog::AddListEntry(int control, std::string_view text) {
    if (auto* list = qobject_cast<QComboBox*>(Control(control))) {
        list->addItem(ToQString(text));
        // The open list is as wide as its longest entry ("COM3 (/dev/ttyUSB0)"), the closed
        // one keeps its place.
        QAbstractItemView* view = list->view();
        view->setMinimumWidth(view->sizeHintForColumn(0) +
                              list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    }
}

int TemplateDialog::ListEntryCount(int control) const {
    const auto* list = qobject_cast<QComboBox*>(Control(control));
    return list != nullptr ? list->count() : 0;
}

std::string TemplateDialog::ListEntryText(int control, int index) const {
    const auto* list = qobject_cast<QComboBox*>(Control(control));
    return list != nullptr ? FromQString(list->itemText(index)) : std::string();
}

int TemplateDialog::SelectedListEntry(int control) const {
    const auto* list = qobject_cast<QComboBox*>(Control(control));
    return list != nullptr ? list->currentIndex() : -1;
}

void TemplateDialog::SelectListEntry(int control, int index) {
    if (auto* list = qobject_cast<QComboBox*>(Control(control))) {
        list->setCurrentIndex(index);
    }
}

} // namespace nkmidi
