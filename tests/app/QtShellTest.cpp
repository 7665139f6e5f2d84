// The Qt side of the running program, on the offscreen platform: the messaging layer inside
// Qt's event loop (also inside a modal dialog), the tray menu from its table, the About
// window and the monitor.
#include "FakeMonitorSource.h"
#include "TrayFakes.h"

#include "app/qt/MessageLoopBridge.h"
#include "app/qt/QtMainWindowView.h"
#include "app/qt/QtMessageBox.h"
#include "app/qt/QtMonitorWindow.h"
#include "app/qt/QtNotificationArea.h"
#include "app/qt/WaitingDialogs.h"
#include "base/WindowMessages.h"
#include "base/linux/MessageWindow.h"
#include "command/EventRecord.h"
#include "qt/CLed.h"
#include "res/ControlIds.h"
#include "res/DialogTemplates.h"

#include <Messaging.h>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace nkmidi {
namespace {

TEST(MessageLoopBridge, PostsAndTimersAreDispatchedInsideQtAndInsideAModalDialog) {
    MessageLoopBridge bridge;
    std::vector<unsigned> seen;
    QDialog dialog;
    MessageWindow window([&](unsigned message, nkmsg::WParam wParam, nkmsg::LParam) {
        if (message == WmTimer) {
            seen.push_back(1000 + static_cast<unsigned>(wParam));
            window.KillTimer(static_cast<unsigned>(wParam));
            dialog.reject();
        } else {
            seen.push_back(message);
        }
        return nkmsg::LResult{0};
    });
    std::thread poster([&] { window.Post(MsgMidiData, 2, 0); });
    poster.join();
    window.SetTimer(TimerActivity, 20);
    QTimer::singleShot(5000, &dialog, &QDialog::reject); // a safety net, never reached
    dialog.exec();                                       // the timer ends it
    EXPECT_EQ(seen, (std::vector<unsigned>{MsgMidiData, 1000 + TimerActivity}));
}

// What waits for the user when the program ends is ended without an answer: a question gives
// No, a dialog is rejected, a menu chooses nothing, also when one waits on top of another.
TEST(WaitingDialogs, AreEndedWithoutAnAnswer) {
    QtMessageBox boxes("nkMidi");
    const auto endSoon = [] { QTimer::singleShot(20, [] { EndWaitingDialogs(); }); };

    endSoon();
    EXPECT_EQ(boxes.Show(MessageBoxIcon::Question, "Delete?", MessageBoxButtons::YesNo),
              MessageBoxAnswer::No);

    QMenu menu;
    menu.addAction("Exit");
    endSoon();
    EXPECT_EQ(menu.exec(QPoint(10, 10)), nullptr);

    QDialog dialog;
    MessageBoxAnswer inner = MessageBoxAnswer::Yes;
    QTimer::singleShot(0, [&] {
        endSoon();
        inner = boxes.Show(MessageBoxIcon::Question, "Delete?", MessageBoxButtons::YesNo);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(inner, MessageBoxAnswer::No);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The Qt area with its tray attached, as the program wires them: the menu's commands go through
// the tray to the owner.
struct WiredQtTray {
    testing::RecordingOwner owner;
    testing::ManualTimers timers;
    QtNotificationArea area;
    CSystemTray tray{area, timers};
    WiredQtTray() {
        area.AttachTray(tray);
        tray.SetOwner(&owner);
    }
};

TEST(QtNotificationArea, MenuHasTheCommandsInOrderAndPostsTheChosenOne) {
    WiredQtTray wired;
    QtNotificationArea& area = wired.area;
    testing::RecordingOwner& owner = wired.owner;
    QStringList texts;
    for (QAction* action : area.Menu().actions()) {
        texts << action->text();
    }
    EXPECT_EQ(texts, (QStringList{"About nkMidi...", "", "Profiles", "Monitor...", "Settings...",
                                  "Command-line arguments...", "Restart", "Exit"}));
    QMenu* profiles = area.Menu().actions()[2]->menu();
    ASSERT_NE(profiles, nullptr);
    EXPECT_EQ(profiles->actions().size(), 8);
    EXPECT_EQ(profiles->actions()[2]->text(), "Profile 3");

    area.SetDefaultMenuItem(CmdSettings);
    EXPECT_EQ(area.Menu().defaultAction()->text(), "Settings...");
    EXPECT_TRUE(area.Menu().defaultAction()->font().bold());
    area.SetMenuItemText(CmdFirstProfile + 1, "Studio");
    area.SetMenuItemEnabled(CmdFirstProfile + 1, false);
    area.SetMenuItemChecked(CmdFirstProfile + 1, true);
    EXPECT_EQ(profiles->actions()[1]->text(), "Studio");
    EXPECT_FALSE(profiles->actions()[1]->isEnabled());
    EXPECT_TRUE(profiles->actions()[1]->isChecked());
    // A name with "&" shows as typed, with no accelerator.
    area.SetMenuItemText(CmdFirstProfile + 3, "Rock & Roll");
    EXPECT_EQ(profiles->actions()[3]->text(), "Rock && Roll");
    EXPECT_TRUE(QKeySequence::mnemonic(profiles->actions()[3]->text()).isEmpty());

    area.Menu().actions()[7]->trigger();
    area.Menu().actions()[3]->trigger();
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"command 32779", "command 32780"}));
}

// The menu is the table of menu 134: each entry in its place with its text, the submenu with
// its entries, and each command posting its number.
TEST(QtNotificationArea, MenuIsTheMenuTable) {
    WiredQtTray wired;
    QtNotificationArea& area = wired.area;
    testing::RecordingOwner& owner = wired.owner;
    std::vector<QMenu*> open{&area.Menu()};
    std::vector<qsizetype> next{0};
    std::vector<std::string> posted;
    for (const MenuEntry& entry : TrayMenuEntries()) {
        SCOPED_TRACE(std::string(entry.Text));
        if (entry.Kind == MenuEntryKind::SubmenuEnd) {
            EXPECT_EQ(open.back()->actions().size(), next.back());
            open.pop_back();
            next.pop_back();
            continue;
        }
        ASSERT_LT(next.back(), open.back()->actions().size());
        QAction* action = open.back()->actions()[next.back()++];
        EXPECT_EQ(action->isSeparator(), entry.Kind == MenuEntryKind::Separator);
        EXPECT_EQ(action->text().toStdString(), entry.Text);
        if (entry.Kind == MenuEntryKind::SubmenuBegin) {
            ASSERT_NE(action->menu(), nullptr);
            open.push_back(action->menu());
            next.push_back(0);
        } else if (entry.Kind == MenuEntryKind::Command) {
            EXPECT_EQ(action->menu(), nullptr);
            action->trigger();
            posted.push_back("command " + std::to_string(entry.Command));
        }
    }
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(area.Menu().actions().size(), next.back());
    EXPECT_EQ(owner.calls, posted);
}

// A choice is the program's to handle: the tick shows the profile the program has set
// current, even for a choice it refuses.
TEST(QtNotificationArea, ChoosingAProfileLeavesItsTickToTheProgram) {
    WiredQtTray wired;
    QtNotificationArea& area = wired.area;
    testing::RecordingOwner& owner = wired.owner;
    QMenu* profiles = area.Menu().actions()[2]->menu();
    ASSERT_NE(profiles, nullptr);
    for (int n = 0; n < 8; ++n) {
        area.SetMenuItemChecked(CmdFirstProfile + n, n == 1);
    }
    profiles->actions()[4]->trigger();
    profiles->actions()[1]->trigger();
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"command 33005", "command 33002"}));
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(profiles->actions()[n]->isChecked(), n == 1) << "profile " << n + 1;
    }
}

// The direction of the knob's green mark in degrees clockwise from the top (-180 to 180), from
// the centre of the knob as the icons draw it.
double MarkDirection(int icon) {
    constexpr int kSize = 128;
    const QImage image =
        LoadProgramIcon(icon).pixmap(kSize, kSize).toImage().convertToFormat(QImage::Format_ARGB32);
    double sumX = 0;
    double sumY = 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.green() > 150 && c.red() < 100 && c.blue() < 120) {
                sumX += x;
                sumY += y;
                ++count;
            }
        }
    }
    if (count == 0) {
        return std::nan(""); // no mark at all
    }
    const double dx = sumX / count - 0.42 * image.width();
    const double dy = sumY / count - 0.56 * image.height();
    return std::atan2(dx, -dy) * 180.0 / M_PI;
}

// Icon 130 and the first frame, 131, show the mark at the top; 132, 133 and 140 turn it 45,
// 90 and 135 degrees, so that the animation turns the knob step by step.
TEST(ProgramIcons, TheAnimationFramesTurnTheMarkClockwiseFromTheTop) {
    const std::pair<int, double> frames[] = {{130, 0}, {131, 0}, {132, 45}, {133, 90}, {140, 135}};
    for (const auto& [icon, degrees] : frames) {
        EXPECT_NEAR(MarkDirection(icon), degrees, 5.0) << "icon " << icon;
    }
}

TEST(QtNotificationArea, WithoutATrayTheIconIsNotAddedAndBalloonsGoToStandardError) {
    QtNotificationArea area;
    EXPECT_FALSE(area.AddIcon(IconProgram, "nkMidi"));
    ::testing::internal::CaptureStderr();
    area.ShowBalloon("nkMidi", "COM3 is back:\nstarted.", BalloonKind::Information, 10000);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "nkMidi information: COM3 is back: started.\n");
}

class RecordingEvents : public MainWindowEvents {
public:
    std::vector<std::string> calls;
    void OnLeftButtonDown() override { calls.push_back("click"); }
    void OnOK() override { calls.push_back("ok"); }
    void OnCancel() override { calls.push_back("cancel"); }
    void OnContextMenu() override { calls.push_back("menu"); }
};

TEST(QtMainWindowView, ShowsTheVersionsAndReportsClicksAndKeys) {
    RecordingEvents events;
    QtMainWindowView view;
    view.ShowVersions("nkMidi version 1.3.0", "nkCom version 2.0.8.0");
    view.PlaceAboutIcon();
    EXPECT_EQ(view.TitleLabel().text(), "nkMidi version 1.3.0");
    EXPECT_TRUE(view.TitleLabel().font().bold());
    EXPECT_EQ(view.TitleLabel().font().pixelSize(), 18);
    const int size = view.AboutIcon().width();
    EXPECT_EQ(view.AboutIcon().height(), size);
    EXPECT_EQ(view.AboutIcon().y(), (view.height() - size) / 2);

    view.Show();
    // Before the main window exists, its keys do nothing: Escape does not close it.
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_TRUE(view.IsVisible());
    view.SetEvents(&events);
    QTest::mouseClick(&view, Qt::LeftButton);
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClick(&view, Qt::Key_Escape);
    view.close();
    EXPECT_EQ(events.calls, (std::vector<std::string>{"click", "ok", "cancel", "cancel"}));
    EXPECT_TRUE(view.IsVisible()); // the window itself never closes; the hub hides it
}

// The window carries the program's icon, in the sizes a title bar and a task bar take.
TEST(QtMainWindowView, CarriesTheProgramIcon) {
    QtMainWindowView view;
    const QIcon icon = view.windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
    EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
    EXPECT_EQ(icon.pixmap(32, 32).toImage(), LoadProgramIcon(IconProgram).pixmap(32, 32).toImage());
}

// Standing in for the tray icon, the window shows the program's state in a line of its own
// below the template's contents, and grows by its height.
TEST(QtMainWindowView, ShowsTheStateLineOnlyWhileItHasOne) {
    QtMainWindowView view;
    const int height = view.height();
    view.SetStateText("nkMidi - port 9871 - commands are not sent");
    EXPECT_FALSE(view.StateLine().isHidden());
    EXPECT_EQ(view.StateLine().text(), "nkMidi - port 9871 - commands are not sent");
    EXPECT_EQ(view.height(), height + view.Units().Y(16));
    EXPECT_LE(view.StateLine().geometry().bottom(), view.height());
    view.SetStateText("");
    EXPECT_TRUE(view.StateLine().isHidden());
    EXPECT_EQ(view.height(), height);
}

// The monitor's list has the template's columns, follows its newest row while at its bottom,
// lets a row be chosen for Send again, and Close and Escape hide the window.
TEST(QtMonitorWindow, ListsFollowsSelectsAndHides) {
    test::FakeMonitorSource source;
    source.state = {"COM3: open"};
    source.lines = ComLineStates{true, false, false, false};
    source.folder = "/nonexistent/nkMidi";
    QtMessageBox boxes("nkMidi");
    QtMonitorWindow window(source, boxes);
    auto* list = window.ControlAs<QTreeWidget>(IdcMonitorEvents);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->columnCount(), kMonitorColumnCount);
    EXPECT_EQ(list->columnWidth(0), window.Units().X(kMonitorColumnStops[0]));
    EXPECT_EQ(list->columnWidth(1),
              window.Units().X(kMonitorColumnStops[1] - kMonitorColumnStops[0]));

    for (int n = 0; n < 60; ++n) {
        source.AddSwitchPress(n);
    }
    window.Open();
    EXPECT_EQ(source.watching, 1);
    ASSERT_EQ(list->topLevelItemCount(), 60);
    EXPECT_EQ(list->topLevelItem(59)->text(3), "AUXMIDI/10/144/0/59");
    EXPECT_EQ(list->topLevelItem(59)->text(4), "sent");
    QApplication::processEvents();
    EXPECT_EQ(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
    EXPECT_GT(list->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(window.ControlAs<CLed>(IdcMonitorCtsLamp)->State, LampState::On);
    EXPECT_EQ(window.ControlAs<CLed>(IdcMonitorDcdLamp)->State, LampState::Off);

    auto* sendAgain = window.ControlAs<QPushButton>(IdcMonitorSendAgain);
    EXPECT_FALSE(sendAgain->isEnabled());
    list->setCurrentItem(list->topLevelItem(3));
    EXPECT_TRUE(sendAgain->isEnabled());

    list->verticalScrollBar()->setValue(0); // looking at older rows: not followed
    source.AddSwitchPress(60);
    window.Logic().OnTimer();
    EXPECT_EQ(list->topLevelItemCount(), 61);
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);

    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.IsOpen());
    EXPECT_EQ(source.watching, 0);
    window.Open();
    window.close();
    EXPECT_FALSE(window.IsOpen());
    EXPECT_EQ(source.watching, 0);
}

} // namespace
} // namespace nkmidi

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
