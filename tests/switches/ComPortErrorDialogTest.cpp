// The COM port opening error dialog on the offscreen platform: its texts, its frame, the
// result of each button, of Enter and of Escape, and the reason it gives on Linux.
#include "PseudoTerminal.h"

#include "switches/linux/LinuxComPortFailure.h"
#include "switches/qt/QtComPortErrorDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sys/file.h>
#include <unistd.h>

namespace nkmidi {
namespace {

// Runs the dialog modally for port and acts on it once its loop runs; gives the result.
int RunDialog(const std::string& port, const std::function<void(QtComPortErrorDialog&)>& act) {
    QtComPortErrorDialog dialog;
    dialog.Prepare(port);
    QTimer::singleShot(0, &dialog, [&] { act(dialog); });
    return dialog.exec();
}

QPushButton* Button(QtComPortErrorDialog& dialog, int control) {
    return qobject_cast<QPushButton*>(dialog.Control(control));
}

TEST(ComPortErrorDialogTest, CaptionTextsAndFrame) {
    QtComPortErrorDialog dialog;
    dialog.Prepare("COM12");
    EXPECT_EQ(dialog.windowTitle(), "COM port opening error");
    EXPECT_EQ(qobject_cast<QLabel*>(dialog.Control(IdcComPortErrorMessage))->text(),
              "Unable to open COM12.");
    EXPECT_FALSE(qobject_cast<QLabel*>(dialog.Control(IdcComPortErrorIcon))->pixmap().isNull());
    EXPECT_EQ(Button(dialog, IdcOk)->text(), "Disable this port only\nfor this session");
    EXPECT_EQ(Button(dialog, IdcCancel)->text(), "Disable this port\npermanently");
    EXPECT_EQ(Button(dialog, IdcComPortErrorRetry)->text(), "Retry opening this port");
    EXPECT_TRUE(Button(dialog, IdcOk)->isDefault());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowTitleHint);

    // The retry button stands left of the two disable buttons, all on one row.
    const QRect retry = Button(dialog, IdcComPortErrorRetry)->geometry();
    const QRect session = Button(dialog, IdcOk)->geometry();
    const QRect permanently = Button(dialog, IdcCancel)->geometry();
    EXPECT_LT(retry.right(), session.left());
    EXPECT_LT(session.right(), permanently.left());
    EXPECT_EQ(retry.top(), permanently.top());
}

TEST(ComPortErrorDialogTest, AHintGoesBelowTheUnchangedTextsAndTheButtonsMoveDown) {
    QtComPortErrorDialog dialog;
    dialog.Prepare("COM3");
    const QSize plainSize = dialog.size();
    const QRect plainRetry = Button(dialog, IdcComPortErrorRetry)->geometry();
    dialog.ShowHint("");
    EXPECT_EQ(dialog.size(), plainSize);
    EXPECT_EQ(dialog.findChild<QLabel*>("hint"), nullptr);

    const std::string hint =
        "COM3 (/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0): Permission denied. "
        "Only members of the group dialout may open it: add your user to that group (sudo "
        "usermod -aG dialout $USER), then log in again.";
    dialog.ShowHint(hint);
    const auto* label = dialog.findChild<QLabel*>("hint");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().toStdString(), hint);
    // The whole hint fits its room.
    EXPECT_LE(label->heightForWidth(label->width()), label->height());
    EXPECT_EQ(qobject_cast<QLabel*>(dialog.Control(IdcComPortErrorMessage))->text(),
              "Unable to open COM3.");
    const QRect retry = Button(dialog, IdcComPortErrorRetry)->geometry();
    EXPECT_GT(retry.top(), label->geometry().bottom());
    EXPECT_EQ(retry.top() - plainRetry.top(), dialog.height() - plainSize.height());
    EXPECT_EQ(Button(dialog, IdcOk)->geometry().top(), retry.top());
    EXPECT_EQ(Button(dialog, IdcCancel)->geometry().top(), retry.top());
}

TEST(ComPortErrorDialogTest, EachButtonGivesItsResult) {
    const std::vector<std::pair<int, int>> cases = {
        {IdcComPortErrorRetry, ComPortErrorRetry},
        {IdcOk, ComPortErrorDisableForSession},
        {IdcCancel, ComPortErrorDisablePermanently},
    };
    for (const auto& [control, result] : cases) {
        const int button = control;
        EXPECT_EQ(RunDialog("COM3", [button](auto& dialog) { Button(dialog, button)->click(); }),
                  result);
    }
}

TEST(ComPortErrorDialogTest, EnterChoosesTheFocusedDefaultButtonAndEscapeDisablesPermanently) {
    EXPECT_EQ(RunDialog("COM3",
                        [](auto& dialog) {
                            EXPECT_EQ(dialog.focusWidget(), dialog.Control(IdcOk));
                            QTest::keyClick(&dialog, Qt::Key_Return);
                        }),
              ComPortErrorDisableForSession);
    EXPECT_EQ(RunDialog("COM3", [](auto& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }),
              ComPortErrorDisablePermanently);
    // Escape after moving to the retry button, and a close request, still disable permanently.
    EXPECT_EQ(RunDialog("COM3",
                        [](auto& dialog) {
                            dialog.Control(IdcComPortErrorRetry)->setFocus();
                            QTest::keyClick(&dialog, Qt::Key_Escape);
                        }),
              ComPortErrorDisablePermanently);
    EXPECT_EQ(RunDialog("COM3", [](auto& dialog) { dialog.close(); }),
              ComPortErrorDisablePermanently);
}

// The prompt as the program makes it on Linux, on a pseudo-terminal pinned as COM7: below
// "Unable to open COM7." it names the device and why it did not open: without modem lines as it
// is, busy with this process as its holder while the test holds it.
TEST(ComPortErrorDialogTest, PromptNamesTheDeviceAndTheReason) {
    test::PseudoTerminal terminal;
    ASSERT_FALSE(terminal.Path().empty());
    struct Pins final : ComPathPins {
        std::vector<ComPathPin> pins;
        std::vector<ComPathPin> ReadComPathPins() const override { return pins; }
    } pins;
    pins.pins = {{"COM7", terminal.Path()}};
    LinuxSerialPorts ports(pins, {"/nonexistent-sys", "/nonexistent-dev"});
    std::string command;
    std::getline(std::ifstream("/proc/self/comm"), command);
    const std::string device = "COM7 (" + terminal.Path() + ")";

    for (const bool held : {false, true}) {
        const int holder = held ? ::open(terminal.Path().c_str(), O_RDWR | O_NOCTTY) : -1;
        if (held) {
            ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
        }
        ASSERT_NE(ports.Open("COM7", true, true).Status, SerialOpenStatus::Opened);
        QString message;
        QString hint;
        QTimer::singleShot(0, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* dialog = dynamic_cast<QtComPortErrorDialog*>(widget);
                    dialog && dialog->isVisible()) {
                    message =
                        qobject_cast<QLabel*>(dialog->Control(IdcComPortErrorMessage))->text();
                    if (const auto* label = dialog->findChild<QLabel*>("hint")) {
                        hint = label->text();
                    }
                    Button(*dialog, IdcComPortErrorRetry)->click();
                }
            }
        });
        QtComPortErrorPrompt prompt([&] { return DescribeLastOpenFailure(ports, "COM7"); });
        EXPECT_EQ(prompt.AskComPortError("COM7"), ComPortErrorRetry);
        if (held) {
            ::close(holder);
        }
        EXPECT_EQ(message, "Unable to open COM7.");
        EXPECT_EQ(hint.toStdString(), held ? device + " is busy: it is held by process " +
                                                 std::to_string(::getpid()) + " (" + command + ")."
                                           : device + " has no modem-status lines.");
    }
}

// The visible COM port error dialogs.
int ShownErrorDialogs() {
    int shown = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        shown += dynamic_cast<QtComPortErrorDialog*>(widget) != nullptr && widget->isVisible();
    }
    return shown;
}

// Asked while a dialog of the program runs (the settings dialog's Apply), the error dialog is
// that dialog's; a second request while it is open opens none and changes nothing.
TEST(ComPortErrorDialogTest, PromptIsTheAskingDialogsAndAsksOnceAtATime) {
    QDialog asking;
    QtComPortErrorPrompt prompt;
    QWidget* parent = nullptr;
    int mostDialogs = 0;
    ComPortErrorChoice first = ComPortErrorRetry;
    ComPortErrorChoice second = ComPortErrorRetry;
    // Each step runs from a timer of its own, so that a dialog opened by one step does not
    // keep the next from running.
    QTimer::singleShot(0, &asking, [&] {
        QTimer::singleShot(0, &asking, [&] {
            auto* open = dynamic_cast<QtComPortErrorDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(open, nullptr);
            parent = open->parentWidget();
            QTimer::singleShot(0, &asking, [&] {
                mostDialogs = std::max(mostDialogs, ShownErrorDialogs());
                // A second dialog, if one opened, is answered first.
                if (auto* top =
                        dynamic_cast<QtComPortErrorDialog*>(QApplication::activeModalWidget());
                    top != nullptr && top != open) {
                    Button(*top, IdcCancel)->click();
                }
            });
            second = prompt.AskComPortError("COM4");
            mostDialogs = std::max(mostDialogs, ShownErrorDialogs());
            Button(*open, IdcOk)->click();
        });
        first = prompt.AskComPortError("COM3");
        asking.reject();
    });
    asking.exec();
    EXPECT_EQ(parent, &asking);
    EXPECT_EQ(second, ComPortErrorAbandoned);
    EXPECT_EQ(mostDialogs, 1);
    EXPECT_EQ(first, ComPortErrorDisableForSession);
}

} // namespace
} // namespace nkmidi

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
