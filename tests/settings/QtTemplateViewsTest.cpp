// Every Qt dialog of the program is its template: the caption and size, and for each control a
// widget of its kind, with its text, at its place converted from dialog units, in template order
// as the tab order, found under its number.
#include "ConfigFakes.h"
#include "FakeMonitorSource.h"
#include "IniFixture.h"
#include "SettingsDialogFakes.h"
#include "app/qt/QtMainWindowView.h"
#include "app/qt/QtMonitorWindow.h"
#include "command/EventRecord.h"
#include "qt/CLabel.h"
#include "qt/CLed.h"
#include "qt/DialogControls.h"
#include "res/DialogTemplates.h"
#include "settings/SettingsDialogRun.h"
#include "settings/qt/QtSettingsDialog.h"
#include "switches/qt/QtComPortErrorDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace nkmidi::test {
namespace {

using namespace styles;

// What the views are made of.
struct Parts {
    IniFixture ini;
    FakeDialogHost host;
    FakeDeviceSlots devices;
    FakeComPorts ports;
    FakeMessageBoxes boxes;
    QtNamePrompt prompt{boxes};
    // The monitor's source, which building the window does not read.
    FakeMonitorSource monitor;
};

// The kind and the text a control of the template shows. The lamps and the About window's
// title label are the views' own widgets in place of static texts; a list box is a list of
// rows.
void ExpectKindAndText(QWidget* widget, const ControlTemplate& control) {
    const QString text = ToQString(control.Text);
    const std::uint32_t kind = control.Style & 0xF;
    switch (control.Class) {
    case ControlClass::Button:
        if (kind == BsGroupBox) {
            ASSERT_NE(qobject_cast<QGroupBox*>(widget), nullptr);
            EXPECT_EQ(qobject_cast<QGroupBox*>(widget)->title(), text);
        } else if (kind == BsAutoCheckBox) {
            ASSERT_NE(qobject_cast<QCheckBox*>(widget), nullptr);
            EXPECT_EQ(qobject_cast<QCheckBox*>(widget)->text(), text);
        } else {
            auto* button = qobject_cast<QPushButton*>(widget);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text(), text);
            EXPECT_EQ(button->isDefault(), kind == BsDefPushButton);
        }
        break;
    case ControlClass::Edit: {
        auto* edit = dynamic_cast<EditBox*>(widget);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->isReadOnly(), (control.Style & EsReadOnly) != 0);
        break;
    }
    case ControlClass::ComboBox:
        EXPECT_NE(qobject_cast<QComboBox*>(widget), nullptr);
        break;
    case ControlClass::ListBox:
        EXPECT_NE(qobject_cast<QTreeWidget*>(widget), nullptr);
        break;
    case ControlClass::Static:
        if (dynamic_cast<CLed*>(widget) != nullptr) {
            EXPECT_EQ(text, "O");
        } else {
            ASSERT_NE(qobject_cast<QLabel*>(widget), nullptr);
            EXPECT_EQ(qobject_cast<QLabel*>(widget)->text(), kind == SsIcon ? QString() : text);
        }
        break;
    }
    EXPECT_EQ(widget->isEnabled(), (control.Style & WsDisabled) == 0);
}

TEST(QtTemplateViews, EveryControlOfEveryTemplateAtItsPlace) {
    Parts parts;
    const std::function<std::unique_ptr<TemplateDialog>()> views[] = {
        [&] { return std::make_unique<QtMainWindowView>(); },
        [&] {
            return std::make_unique<QtSettingsDialog>(
                nullptr, ProgramSettingsDialogParts(parts.host, parts.devices, parts.ports,
                                                    parts.ini.Ini(), parts.boxes, parts.prompt));
        },
        [&] { return std::make_unique<QtComPortErrorDialog>(); },
        [&] { return std::make_unique<QtGenericStringDialog>(nullptr, parts.boxes); },
        [&] { return std::make_unique<QtMonitorWindow>(parts.monitor, parts.boxes); },
    };
    ASSERT_EQ(std::size(views), AllDialogTemplates().size());
    for (std::size_t n = 0; n < std::size(views); ++n) {
        const std::unique_ptr<TemplateDialog> view = views[n]();
        const DialogTemplate& dialog = *AllDialogTemplates()[n];
        SCOPED_TRACE(dialog.Id);
        ASSERT_EQ(&view->Template(), &dialog);
        const DialogUnits units(view->font());
        EXPECT_EQ(view->font().family(), ToQString(kDialogFontName));
        EXPECT_EQ(view->font().pointSize(), kDialogFontPoints);
        EXPECT_EQ(view->size(), QSize(units.X(dialog.Width), units.Y(dialog.Height)));
        EXPECT_EQ(view->windowTitle(), ToQString(dialog.Caption));
        ASSERT_EQ(view->Controls().size(), dialog.Controls.size());

        std::vector<QWidget*> tabStops;
        for (std::size_t c = 0; c < dialog.Controls.size(); ++c) {
            const ControlTemplate& control = dialog.Controls[c];
            QWidget* widget = view->Controls()[c];
            SCOPED_TRACE(control.Id);
            ASSERT_EQ(widget->parentWidget(), view.get());
            ExpectKindAndText(widget, control);
            // A drop-down list stands as its closed box, 13 units high.
            const int height = control.Class == ControlClass::ComboBox ? 13 : control.Height;
            EXPECT_EQ(widget->geometry(), units.Rect(control.X, control.Y, control.Width, height));
            if (control.Id != kNoControlId) {
                EXPECT_EQ(view->Control(control.Id), widget);
            }
            if ((widget->focusPolicy() & Qt::TabFocus) != 0) {
                tabStops.push_back(widget);
            }
        }
        EXPECT_EQ(view->Control(4242), nullptr);

        // Tab goes through the controls that take the focus in template order.
        std::vector<QWidget*> chain;
        for (QWidget* next = tabStops.empty() ? nullptr : tabStops.front();
             next != nullptr && chain.size() < tabStops.size(); next = next->nextInFocusChain()) {
            if (std::find(tabStops.begin(), tabStops.end(), next) != tabStops.end()) {
                chain.push_back(next);
            }
        }
        EXPECT_EQ(chain, tabStops);
    }
}

} // namespace
} // namespace nkmidi::test
