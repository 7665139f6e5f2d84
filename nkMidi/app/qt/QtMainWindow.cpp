/*
 * Assembles the main window from its Qt parts and runs it. Window messages enter through target_
 * and go to events_, which the view and the tray icon share; timer messages of the tray icon have
 * a window of their own. The hub is made last from references to the other parts, and RunModal
 * hands control to it until its modal loop ends.
 */
#include "app/qt/QtMainWindow.h"

#include "app/CnkMidiApp.h"
#include "app/CnkMidiDlg.h"
#include "app/HeadlessNotificationArea.h"
#include "app/HubEvents.h"
#include "app/ProgramHub.h"
#include "app/qt/MessageLoopBridge.h"
#include "app/qt/QtMainWindowView.h"
#include "app/qt/QtNotificationArea.h"
#include "app/qt/WaitingDialogs.h"
#include "base/WindowMessages.h"
#include "base/linux/ExitSignals.h"
#include "base/linux/MessageTargetWindow.h"
#include "command/NkComLinkLibrary.h"

#include <QEventLoop>

#include <optional>

namespace nkmidi {

namespace {

class QtModalLoop : public ModalLoop {
public:
    void Run() override {
        // exec() would forget an exit() that came before it, so the flag keeps Run from waiting
        // forever when End was called first. The flag is not cleared, so a later Run returns at
        // once too.
        if (!ended_) {
            loop_.exec();
        }
    }
    // Exit and Restart: nobody is asked any more, so a dialog, message box or menu that waits
    // on top of the main window ends too, without an answer.
    void End() override {
        ended_ = true;
        loop_.exit(0);
        EndWaitingDialogs();
    }

private:
    QEventLoop loop_;
    bool ended_ = false;
};

class QtMainWindow : public MainWindow {
public:
    QtMainWindow(CnkMidiApp& app, bool headless, const SubsystemFactory& subsystems)
        : target_([this](unsigned m, nkmsg::WParam w, nkmsg::LParam l) {
              return events_.HandleMessage(m, w, l);
          }),
          trayWindow_([this](unsigned m, nkmsg::WParam w, nkmsg::LParam) -> nkmsg::LResult {
              // The timer's id travels in the first message parameter; other messages to this
              // window are dropped.
              if (m == WmTimer && tray_) {
                  tray_->OnTimer(static_cast<unsigned>(w));
              }
              return 0;
          }),
          view_(events_) {
        if (headless) {
            area_ = std::make_unique<HeadlessNotificationArea>();
        } else {
            auto qtArea = std::make_unique<QtNotificationArea>(events_);
            qtArea_ = qtArea.get();
            area_ = std::move(qtArea);
        }
        tray_ = std::make_unique<CSystemTray>(*area_, trayWindow_, events_);
        // The Qt area and the tray icon need each other: the icon is built on the area, so the
        // area learns of the icon afterwards.
        if (qtArea_ != nullptr) {
            qtArea_->AttachTray(*tray_);
        }
        program_.emplace(app, events_, HubPlatformParts{view_, target_, *tray_, network_, loop_},
                         subsystems);
    }

    // Signals are unrouted before target_ goes away, and the hub ends while the view, tray icon
    // and loop it refers to still exist.
    ~QtMainWindow() override {
        RouteExitSignalsTo(nullptr);
        program_.reset();
    }

    void SetStartProfile(const std::string& name) override { program_->Hub().StartProfile = name; }

    void RunModal() override {
        // Exit signals reach the window only from here on, just before the hub starts to run.
        RouteExitSignalsTo(target_.Handle());
        program_->Hub().RunModal();
    }

private:
    MessageLoopBridge bridge_;
    HubEvents events_;
    MessageTargetWindow target_;
    MessageWindow trayWindow_;
    QtMainWindowView view_;
    // Not owned: points into area_, and stays null when headless.
    QtNotificationArea* qtArea_ = nullptr;
    std::unique_ptr<NotificationArea> area_;
    std::unique_ptr<CSystemTray> tray_;
    NkComLinkLibrary network_;
    QtModalLoop loop_;
    std::optional<ProgramHub> program_;
};

} // namespace

std::unique_ptr<MainWindow> QtMainWindowFactory::Create(CnkMidiApp& app) {
    return std::make_unique<QtMainWindow>(app, headless_, subsystems_);
}

} // namespace nkmidi
