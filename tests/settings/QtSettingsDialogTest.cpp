// The real settings dialog and name prompt on the offscreen platform: the controls of the
// templates, typing into the styled edit boxes, Enter and Escape, the checks with their
// messages and focus, messages posted by the main window, and the profile buttons with Shift.
#include "settings/qt/QtSettingsDialog.h"
#include "ConfigFakes.h"
#include "IniFixture.h"
#include "SettingsDialogFakes.h"
#include "app/qt/QtMessageBox.h"
#include "base/WindowMessages.h"
#include "qt/CLed.h"
#include "qt/DialogControls.h"
#include "qt/DialogUnits.h"
#include "res/ControlIds.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <algorithm>
#include <functional>

namespace nkmidi::test {
namespace {

// The settings dialog on screen, wherever the modal stack stands.
QtSettingsDialog* ShownSettingsDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = dynamic_cast<QtSettingsDialog*>(widget); dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

// Acts on the modal dialog of type Dialog once its loop runs. An assertion that fails inside act
// returns from it with the dialog still open; the dialog is then ended, so that the test fails
// instead of waiting for it forever.
template <typename Dialog> void WhenModal(std::function<void(Dialog&)> act) {
    QTimer::singleShot(0, [act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = dynamic_cast<Dialog*>(modal);
        if (dialog == nullptr) {
            ADD_FAILURE() << "the expected dialog is not the modal one";
            if (modal != nullptr) {
                modal->close();
            }
            return;
        }
        act(*dialog);
        if (::testing::Test::HasFatalFailure() && dialog->isVisible()) {
            dialog->reject();
        }
    });
}

class QtSettingsDialogTest : public ::testing::Test {
protected:
    QtSettingsDialogTest() {
        values.Values.BroadcastAddress = "192.168.1.255";
        values.VersionLine = "nkMidi 1.3.0 - nkCom 2.0.8.0";
        ports.ports = {"COM1", "COM3"};
        devices.slotStates[0].Name = "Keys";
    }

    // Runs the dialog through the runner and acts on it once its modal loop runs.
    bool Run(const std::function<void(QtSettingsDialog&)>& act,
             MessageBoxService* messageBoxes = nullptr) {
        QtSettingsDialogRunner runner(host, devices, ports, ini.Ini(),
                                      messageBoxes != nullptr ? *messageBoxes : boxes);
        WhenModal<QtSettingsDialog>(act);
        return runner.RunModal(values);
    }

    template <typename Widget> static Widget* W(QtSettingsDialog& dialog, int id) {
        return qobject_cast<Widget*>(dialog.Control(id));
    }
    static void Key(QtSettingsDialog& dialog, Qt::Key key) {
        QWidget* target = dialog.focusWidget() != nullptr ? dialog.focusWidget() : &dialog;
        QTest::keyClick(target, key);
    }
    // Types each character as a key with its text (QTest::keyClicks takes ASCII only).
    static void TypeText(QLineEdit* edit, const QString& text) {
        for (const QChar c : text) {
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    static void Retype(QtSettingsDialog& dialog, int id, const QString& text) {
        auto* edit = W<QLineEdit>(dialog, id);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    IniFixture ini;
    FakeDialogHost host;
    FakeDeviceSlots devices;
    FakeComPorts ports;
    FakeMessageBoxes boxes;
    SettingsDialogValues values;
};

TEST_F(QtSettingsDialogTest, TheTemplatesControlsWithTheirKindsTextsAndPlaces) {
    Run([&](QtSettingsDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "nkMidi");
        const std::vector<std::pair<int, QString>> checkBoxes = {
            {1001, "Dev. 0 - Keys"},
            {1002, "Dev. 1 - Not Defined"},
            {1006, "Filter NOTE OFF messages"},
            {1023, "Enable COM port switches"},
            {1027, "CTS - Pin 8 DE9 / Pin 5 DB25"},
            {1029, "DCD - Pin 1 DE9 / Pin 8 DB25"},
            {1031, "DSR - Pin 6 DE9 / Pin 6 DB25"},
            {1033, "RI - Pin 9 DE9 / Pin 22 DB25"},
            {1028, "Mute audio"},
            {1034, "Mute audio"},
            {1035, "Set RTS ON (Pin 7 DE9 / Pin 4 DB25)"},
            {1036, "Set DTR ON (Pin 4 DE9 / Pin 20 DB25)"},
        };
        for (const auto& [id, text] : checkBoxes) {
            ASSERT_NE(W<QCheckBox>(dialog, id), nullptr) << id;
            EXPECT_EQ(W<QCheckBox>(dialog, id)->text(), text);
        }
        const std::vector<std::pair<int, QString>> buttons = {
            {1025, "Refresh"}, {1010, "Default"},   {1011, "Default"},   {1012, "Default"},
            {1017, "Default"}, {1501, "Profile 1"}, {1608, "Profile 8"}, {2, "Cancel"},
            {1000, "Apply"},   {1, "OK"},
        };
        for (const auto& [id, text] : buttons) {
            ASSERT_NE(W<QPushButton>(dialog, id), nullptr) << id;
            EXPECT_EQ(W<QPushButton>(dialog, id)->text(), text);
            EXPECT_EQ(W<QPushButton>(dialog, id)->isDefault(), id == IdcOk);
        }
        for (int id : {1007, 1008, 1009, 1013, 1014, 1016, 1026}) {
            EXPECT_NE(W<QLineEdit>(dialog, id), nullptr) << id;
        }
        EXPECT_NE(W<QComboBox>(dialog, IdcComPort), nullptr);
        for (int id = IdcCtsLamp; id <= IdcRiLamp; ++id) {
            EXPECT_NE(dynamic_cast<CLed*>(dialog.Control(id)), nullptr) << id;
        }
        EXPECT_EQ(W<QLabel>(dialog, IdcStatusLine)->text(), "nkMidi 1.3.0 - nkCom 2.0.8.0");
        EXPECT_FALSE(W<QLineEdit>(dialog, IdcLastCommand)->isEnabled());
        EXPECT_TRUE(W<QLineEdit>(dialog, IdcLastCommand)->isReadOnly());

        QStringList groups;
        for (const QGroupBox* box : dialog.findChildren<QGroupBox*>()) {
            groups << box->title();
        }
        for (const char* title :
             {"MIDI Input Devices", "COM switches", "Nukalog networking", "Remote command", "Load",
              "Save as (shift+click to rename or delete)"}) {
            EXPECT_TRUE(groups.contains(QString::fromLatin1(title))) << title;
        }

        // Places in dialog units of the dialog's font.
        const DialogUnits units(dialog.font());
        EXPECT_EQ(dialog.size(), QSize(units.X(477), units.Y(282)));
        EXPECT_EQ(dialog.Control(1007)->geometry(), units.Rect(336, 29, 72, 13));
        EXPECT_EQ(dialog.Control(1506)->geometry(), units.Rect(306, 175, 50, 14));
        EXPECT_EQ(dialog.Control(IdcOk)->geometry(), units.Rect(420, 259, 50, 16));

        // The first control that takes the focus has it.
        EXPECT_EQ(dialog.focusWidget(), dialog.Control(1001));
        Key(dialog, Qt::Key_Escape);
    });
}

TEST_F(QtSettingsDialogTest, FirstStartOpensQuietlyEnterPointsAtTheAddressEscapeCancels) {
    values.Values = Settings{};
    host.lastCommandText = "AUXMIDI/0/144/1/2";
    const bool ok = Run([&](QtSettingsDialog& dialog) {
        // The check that the dialog posts itself at the end of its initialisation is handled
        // before a message posted after it: once that one shows, the check is over.
        nkmsg::PostMessage(ToNativeHandle<NkWindow*>(host.dialogWindow), MsgCommandTextChanged, 0,
                           0);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return W<QLineEdit>(dialog, IdcLastCommand)->text() == "AUXMIDI/0/144/1/2"; },
            20000));
        EXPECT_TRUE(boxes.shown.empty());
        Key(dialog, Qt::Key_Return);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "Invalid IP address!");
        EXPECT_EQ(dialog.focusWidget(), dialog.Control(IdcBroadcastAddress));
        Retype(dialog, IdcBroadcastAddress, "10.0.0.255");
        Key(dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(values.Values.BroadcastAddress, "");
}

TEST_F(QtSettingsDialogTest, OkGivesTheTypedValuesBack) {
    const bool ok = Run([&](QtSettingsDialog& dialog) {
        Retype(dialog, IdcPort, "9000");
        W<QCheckBox>(dialog, 1001)->click();
        QTest::mouseClick(W<QPushButton>(dialog, IdcOk), Qt::LeftButton);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(values.Values.Port, 9000);
    EXPECT_TRUE(values.Values.Devices[0]);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(QtSettingsDialogTest, EditBoxesTypeInCapitalsDigitsAndUpToTheirLimits) {
    values.Values.ComEnable = true;
    values.Values.Com.ComPort = "COM1";
    Run([&](QtSettingsDialog& dialog) {
        Retype(dialog, IdcTextCmd, "aux-midi123456");
        EXPECT_EQ(W<QLineEdit>(dialog, IdcTextCmd)->text(), "AUX-MIDI1234");
        Retype(dialog, IdcApplicationId, "midi");
        EXPECT_EQ(W<QLineEdit>(dialog, IdcApplicationId)->text(), "MIDI");
        Retype(dialog, IdcComDevice, "1x2");
        EXPECT_EQ(W<QLineEdit>(dialog, IdcComDevice)->text(), "12");
        Retype(dialog, IdcPort, "9a");
        EXPECT_EQ(W<QLineEdit>(dialog, IdcPort)->text(), "9a");
        Retype(dialog, IdcPort, "9871"); // digits only pass the check below
        Retype(dialog, IdcDestination, "lower");
        EXPECT_EQ(W<QLineEdit>(dialog, IdcDestination)->text(), "lower");

        // A text put in whole stays whole, can be shortened, and is refused by the check.
        EXPECT_EQ(W<QLineEdit>(dialog, IdcBroadcastAddress)->text(), "192.168.1.255");
        W<QPushButton>(dialog, IdcDefaultTextCmd)->click();
        EXPECT_EQ(W<QLineEdit>(dialog, IdcTextCmd)->text(), "AUXMIDI");
        dynamic_cast<EditBox*>(dialog.Control(IdcDestination))->SetText("FAR-TOO-LONG-DESTINATION");
        EXPECT_EQ(W<QLineEdit>(dialog, IdcDestination)->text(), "FAR-TOO-LONG-DESTINATION");
        W<QLineEdit>(dialog, IdcDestination)->setFocus();
        QTest::keyClick(W<QLineEdit>(dialog, IdcDestination), Qt::Key_X);
        EXPECT_EQ(W<QLineEdit>(dialog, IdcDestination)->text(), "FAR-TOO-LONG-DESTINATION");
        QTest::keyClick(W<QLineEdit>(dialog, IdcDestination), Qt::Key_Backspace);
        EXPECT_EQ(W<QLineEdit>(dialog, IdcDestination)->text(), "FAR-TOO-LONG-DESTINATIO");
        W<QPushButton>(dialog, IdcApply)->click();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "Enter no more than 13 characters.");
        EXPECT_EQ(dialog.focusWidget(), dialog.Control(IdcDestination));
        EXPECT_EQ(W<QLineEdit>(dialog, IdcDestination)->selectedText(), "FAR-TOO-LONG-DESTINATIO");
        Key(dialog, Qt::Key_Escape);
    });
}

// The limits count the bytes a text takes when it is stored, as the checks do: what a box lets
// the user type, the check accepts.
TEST_F(QtSettingsDialogTest, TypedTextsWithinTheLimitsPassTheChecks) {
    const struct {
        int control;
        QString typed;
        QString kept;
    } cases[] = {
        {IdcDestination, QString(13, QChar(0xE9)), QString(6, QChar(0xE9))},     // é, 2 bytes
        {IdcDestination, "abcdefghijkl" + QString(QChar(0xE9)), "abcdefghijkl"}, // 12 + 2
        {IdcDestination, QString(4, QChar(0x20AC)) + "x", QString(4, QChar(0x20AC)) + "x"}, // €
        {IdcApplicationId, QString(12, QChar(0x416)), QString(6, QChar(0x416))},            // Ж
    };
    for (const auto& c : cases) {
        const bool ok = Run([&](QtSettingsDialog& dialog) {
            auto* edit = W<QLineEdit>(dialog, c.control);
            edit->setFocus();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            TypeText(edit, c.typed);
            EXPECT_EQ(W<QLineEdit>(dialog, c.control)->text(), c.kept) << c.typed.toStdString();
            QTest::mouseClick(W<QPushButton>(dialog, IdcOk), Qt::LeftButton);
            if (ShownSettingsDialog() != nullptr) {
                dialog.reject();
            }
        });
        EXPECT_TRUE(ok) << c.typed.toStdString();
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
        boxes.shown.clear();
    }
    EXPECT_EQ(values.Values.ApplicationId, QString(6, QChar(0x416)).toStdString());
}

// A COM device number out of range is refused also while the COM switches are off; the focus
// then goes to its box, enabled for this, so the user can correct it at once.
TEST_F(QtSettingsDialogTest, ARefusedComDeviceNumberCanBeCorrectedWhileTheComGroupIsOff) {
    values.Values.ComEnable = false;
    values.Values.Com.ComDevice = 5;
    const bool ok = Run([&](QtSettingsDialog& dialog) {
        ASSERT_FALSE(dialog.Control(IdcComDevice)->isEnabled());
        W<QPushButton>(dialog, IdcApply)->click();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "COM device number must be between 10 and 255.");
        EXPECT_TRUE(dialog.Control(IdcComDevice)->isEnabled());
        EXPECT_EQ(dialog.focusWidget(), dialog.Control(IdcComDevice));
        EXPECT_EQ(W<QLineEdit>(dialog, IdcComDevice)->selectedText(), "5");
        QTest::keyClicks(W<QLineEdit>(dialog, IdcComDevice), "12");
        QTest::mouseClick(W<QPushButton>(dialog, IdcOk), Qt::LeftButton);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(values.Values.Com.ComDevice, 12);
    EXPECT_FALSE(values.Values.ComEnable);
}

TEST_F(QtSettingsDialogTest, CheckOnOpenShowsARealMessageBoxAndPointsAtTheBadValue) {
    values.Values.BroadcastAddress = "1.2.3";
    values.ValidateOnOpen = true;
    host.lastCommandText = "AUXMIDI/0/144/1/2";
    QtMessageBox realBoxes("nkMidi");
    QtSettingsDialogRunner runner(host, devices, ports, ini.Ini(), realBoxes);
    QString shownText;
    QString shownTitle;
    QWidget* focusAfterBox = nullptr;
    bool postedWhileBoxOpen = false;
    // The box runs its own loop inside the dispatch of message 1031; a repeating timer steps
    // through the dialog's states without blocking either loop.
    QTimer step;
    int state = 0;
    QObject::connect(&step, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* box = qobject_cast<QMessageBox*>(modal);
        auto* dialog = dynamic_cast<QtSettingsDialog*>(modal);
        if (state == 0 && box != nullptr) {
            shownText = box->text();
            shownTitle = box->windowTitle();
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            // The main window's messages still reach the dialog while the box is open.
            nkmsg::PostMessage(ToNativeHandle<NkWindow*>(host.dialogWindow), MsgCommandTextChanged,
                               0, 0);
            state = 1;
        } else if (state == 1 && box != nullptr) {
            const QWidget* last = ShownSettingsDialog()->Control(IdcLastCommand);
            postedWhileBoxOpen =
                qobject_cast<const QLineEdit*>(last)->text() == "AUXMIDI/0/144/1/2";
            if (postedWhileBoxOpen) {
                box->accept();
                state = 2;
            }
        } else if (state == 2 && dialog != nullptr) {
            focusAfterBox = dialog->focusWidget() == dialog->Control(IdcBroadcastAddress)
                                ? dialog->Control(IdcBroadcastAddress)
                                : nullptr;
            dialog->reject();
            state = 3;
        }
    });
    step.start(10);
    EXPECT_FALSE(runner.RunModal(values));
    EXPECT_EQ(shownText, "Invalid IP address!");
    EXPECT_EQ(shownTitle, "nkMidi");
    EXPECT_TRUE(postedWhileBoxOpen);
    EXPECT_NE(focusAfterBox, nullptr);
}

// The visible message boxes of the program.
int ShownMessageBoxes() {
    int shown = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        shown += qobject_cast<QMessageBox*>(widget) != nullptr && widget->isVisible() ? 1 : 0;
    }
    return shown;
}

// The box of a refused OK is the dialog's own: the dialog is its parent, and while it is open a
// second OK (a click, and one posted as the main window's Exit posts its Cancel) opens no
// second box.
TEST_F(QtSettingsDialogTest, TheBoxBelongsToTheDialogAndASecondOkOpensNone) {
    values.Values.BroadcastAddress = "";
    host.lastCommandText = "AUXMIDI/0/144/1/2";
    QtMessageBox realBoxes("nkMidi");
    QtSettingsDialogRunner runner(host, devices, ports, ini.Ini(), realBoxes);
    QWidget* boxParent = nullptr;
    QtSettingsDialog* settings = nullptr;
    int mostBoxes = 0;
    // The clicks run from timers of their own: a box opened inside a slot of the stepping
    // timer would keep that timer from firing again.
    QTimer step;
    int state = 0;
    QObject::connect(&step, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        mostBoxes = std::max(mostBoxes, ShownMessageBoxes());
        if (state == 0 && ShownSettingsDialog() != nullptr) {
            settings = ShownSettingsDialog();
            QTimer::singleShot(
                0, [&] { QTest::mouseClick(W<QPushButton>(*settings, IdcOk), Qt::LeftButton); });
            state = 1;
        } else if (state == 1 && box != nullptr) {
            boxParent = box->parentWidget();
            // The second requests; the text change posted behind them says they were handled.
            QTimer::singleShot(0, [&] {
                QTest::mouseClick(W<QPushButton>(*settings, IdcOk), Qt::LeftButton);
                NkWindow* window = ToNativeHandle<NkWindow*>(host.dialogWindow);
                nkmsg::PostMessage(window, WmCommand, IdcOk, 0);
                nkmsg::PostMessage(window, MsgCommandTextChanged, 0, 0);
            });
            state = 2;
        } else if (state == 2 && box != nullptr && ShownMessageBoxes() > 1) {
            box->accept(); // a second box, closed so that the run ends
        } else if (state == 2 &&
                   qobject_cast<const QLineEdit*>(settings->Control(IdcLastCommand))->text() ==
                       "AUXMIDI/0/144/1/2") {
            if (box != nullptr) {
                box->accept();
            } else {
                settings->reject();
                state = 3;
            }
        }
    });
    step.start(10);
    EXPECT_FALSE(runner.RunModal(values));
    EXPECT_EQ(state, 3);
    EXPECT_EQ(boxParent, settings);
    EXPECT_EQ(mostBoxes, 1);
}

TEST_F(QtSettingsDialogTest, MessagesPostedByTheMainWindow) {
    values.Values.ComEnable = true;
    values.Values.Com.ComPort = "COM3";
    host.lastCommandText = "AUXMIDI/1/144/60/100";
    NkWindow* window = nullptr;
    const bool ok = Run([&](QtSettingsDialog& dialog) {
        window = ToNativeHandle<NkWindow*>(host.dialogWindow);
        ASSERT_TRUE(nkmsg::IsTarget(window));
        nkmsg::PostMessage(window, MsgCommandTextChanged, 0, 1);
        ports.ports = {"COM1"};
        nkmsg::PostMessage(window, MsgDeviceListsChanged, 0, 0);
        nkmsg::PostMessage(window, MsgSwitchLamp, 1, 1);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return dynamic_cast<CLed*>(dialog.Control(IdcDcdLamp))->State == LampState::On;
        }));
        EXPECT_EQ(W<QLineEdit>(dialog, IdcLastCommand)->text(), "AUXMIDI/1/144/60/100");
        EXPECT_EQ(dynamic_cast<CLed*>(dialog.Control(IdcDcdLamp))->State, LampState::On);
        EXPECT_EQ(W<QComboBox>(dialog, IdcComPort)->currentText(), "COM3 (missing)");
        W<QPushButton>(dialog, IdcApply)->click();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text.substr(0, 40), "COM3 is missing on this computer (unplug");
        // Exit while the dialog is open: the main window posts IDCANCEL.
        nkmsg::PostMessage(window, WmCommand, IdcCancel, 0);
    });
    EXPECT_FALSE(ok);
    EXPECT_FALSE(nkmsg::IsTarget(window));
}

TEST_F(QtSettingsDialogTest, ShiftClickRenamesThroughTheNamePrompt) {
    ini.SetText("[Profile3]\nName=Old\n");
    QString caption;
    QString initial;
    Run([&](QtSettingsDialog& dialog) {
        EXPECT_EQ(W<QPushButton>(dialog, 1603)->text(), "Old");
        WhenModal<QtGenericStringDialog>([&](QtGenericStringDialog& prompt) {
            caption = prompt.windowTitle();
            auto* edit = qobject_cast<QLineEdit*>(prompt.Control(IdcNameValue));
            initial = edit->text();
            edit->selectAll();
            QTest::keyClicks(edit, "  New name  ");
            QTest::keyClick(edit, Qt::Key_Return);
        });
        QTest::mouseClick(W<QPushButton>(dialog, 1603), Qt::LeftButton, Qt::ShiftModifier);
        EXPECT_EQ(W<QPushButton>(dialog, 1603)->text(), "New name");
        EXPECT_EQ(dialog.focusWidget(), dialog.Control(IdcApply));
        Key(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(caption, "Set profile name...");
    EXPECT_EQ(initial, "Old");
    EXPECT_EQ(ReadProfileName(ini.Ini(), 3), "New name");
}

// A profile name too long for its buttons is shown from its start and cut at the end, with the
// whole name as the tool tip; a short one is shown whole, without one.
TEST_F(QtSettingsDialogTest, ALongProfileNameKeepsItsStartOnItsButtons) {
    const QString name = "Rehearsal stage left with the brass section";
    ini.SetText("[Profile2]\nName=" + name.toStdString() + "\n[Profile3]\nName=Old\n");
    Run([&](QtSettingsDialog& dialog) {
        for (const int id : {1502, 1602}) {
            auto* button = dynamic_cast<PushButton*>(dialog.Control(id));
            ASSERT_NE(button, nullptr) << id;
            const QString shown = button->ShownCaption();
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            EXPECT_TRUE(name.startsWith(shown.chopped(1))) << shown.toStdString();
            EXPECT_GE(shown.size(), 4) << shown.toStdString();
            EXPECT_EQ(button->toolTip(), name);
            EXPECT_EQ(button->text(), name);
        }
        auto* shortName = dynamic_cast<PushButton*>(dialog.Control(1603));
        ASSERT_NE(shortName, nullptr);
        EXPECT_EQ(shortName->ShownCaption(), "Old");
        EXPECT_EQ(shortName->toolTip(), "");
        Key(dialog, Qt::Key_Escape);
    });
}

// A profile name with "&" shows as typed on its buttons, with no accelerator; its tool tip
// (when it is cut) shows it as typed too.
TEST_F(QtSettingsDialogTest, AnAmpersandInAProfileNameShowsAsTyped) {
    const std::string name = "Rock & Roll";
    const std::string longName = "Rock & Roll stage left with the brass section";
    ini.SetText("[Profile2]\nName=" + name + "\n[Profile4]\nName=" + longName + "\n");
    Run([&](QtSettingsDialog& dialog) {
        for (const int id : {1502, 1602, 1504, 1604}) {
            auto* button = dynamic_cast<PushButton*>(dialog.Control(id));
            ASSERT_NE(button, nullptr) << id;
            EXPECT_TRUE(QKeySequence::mnemonic(button->text()).isEmpty()) << id;
        }
        EXPECT_EQ(W<QPushButton>(dialog, 1502)->text(), "Rock && Roll");
        EXPECT_EQ(dynamic_cast<PushButton*>(dialog.Control(1504))->toolTip().toStdString(),
                  longName);
        Key(dialog, Qt::Key_Escape);
    });
}

// The name prompt on its own: 80 characters at most, trimmed on OK, Cancel by Escape.
std::optional<std::string> AskName(FakeMessageBoxes& boxes, const std::string& initial,
                                   const std::function<void(QtGenericStringDialog&)>& act) {
    QtNamePrompt prompt(boxes);
    WhenModal<QtGenericStringDialog>(act);
    return prompt.Ask(112, 113, initial);
}

TEST(QtNamePromptTest, LimitTrimmingAndCancel) {
    FakeMessageBoxes boxes;
    const auto edit = [](QtGenericStringDialog& dialog) {
        return qobject_cast<QLineEdit*>(dialog.Control(IdcNameValue));
    };
    EXPECT_EQ(AskName(boxes, "",
                      [&](QtGenericStringDialog& dialog) {
                          EXPECT_EQ(qobject_cast<QLabel*>(dialog.Control(IdcNamePrompt))->text(),
                                    "Enter a name for this profile:");
                          QTest::keyClicks(edit(dialog), QString(85, 'n'));
                          EXPECT_EQ(edit(dialog)->text().size(), 80);
                          QTest::keyClick(edit(dialog), Qt::Key_Return);
                      }),
              std::string(80, 'n'));
    // A name in Cyrillic letters (two bytes each) stops at 40 letters and is accepted.
    EXPECT_EQ(AskName(boxes, "",
                      [&](QtGenericStringDialog& dialog) {
                          for (int i = 0; i < 45; ++i) {
                              QTest::sendKeyEvent(QTest::Click, edit(dialog), Qt::Key_unknown,
                                                  QString(QChar(0x0414)), Qt::NoModifier);
                          }
                          EXPECT_EQ(edit(dialog)->text().size(), 40);
                          QTest::keyClick(edit(dialog), Qt::Key_Return);
                      }),
              QString(40, QChar(0x0414)).toStdString());
    EXPECT_EQ(AskName(boxes, "Keep",
                      [&](QtGenericStringDialog& dialog) {
                          EXPECT_EQ(edit(dialog)->text(), "Keep");
                          QTest::keyClick(edit(dialog), Qt::Key_Escape);
                      }),
              std::nullopt);
    EXPECT_EQ(AskName(boxes, "   ",
                      [&](QtGenericStringDialog& dialog) {
                          qobject_cast<QPushButton*>(dialog.Control(IdcOk))->click();
                      }),
              std::string());
    EXPECT_EQ(AskName(boxes, "x", [&](QtGenericStringDialog& dialog) { dialog.close(); }),
              std::nullopt);
    EXPECT_TRUE(boxes.shown.empty());
}

} // namespace
} // namespace nkmidi::test
