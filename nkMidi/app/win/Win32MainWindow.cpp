/*
 * Assembles the running program on Windows and ties its parts' lifetimes together. The dialog
 * comes first, since the view, tray area and loop need its window; the hub comes last and works on
 * all of them. If the dialog could not be created, program_ stays empty and the public calls do
 * nothing.
 */
#include "app/win/Win32MainWindow.h"

#include "app/HubEvents.h"
#include "app/ProgramHub.h"
#include "app/win/Win32MainWindowDialog.h"
#include "app/win/Win32MainWindowView.h"
#include "app/win/Win32ModalLoop.h"
#include "app/win/Win32NotificationArea.h"
#include "command/NkComLinkLibrary.h"
#include "win/CLabel.h"

#include <optional>

namespace nkmidi {

namespace {

// The title label draws itself with the colours and font it answers its parent's request with.
bool LabelColours(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
    const HBRUSH brush = CLabel::OnParentCtlColor(message, wParam, lParam);
    result = reinterpret_cast<INT_PTR>(brush);
    // A null brush means the message was not the label's to answer, so the dialog goes on handling
    // it.
    return brush != nullptr;
}

class Win32MainWindow : public MainWindow {
public:
    Win32MainWindow(HINSTANCE instance, CnkMidiApp& app, Win32MessageBox& boxes,
                    const SubsystemFactory& subsystems)
        : boxes_(boxes), dialog_(instance, events_), view_(instance, dialog_.Window(),
                                                           [this] {
                                                               // Runs only when the view shows the versions, by
                                                               // which time title_ must be attached to its control.
                                                               title_.SetBoldWeight();
                                                               // A negative height asks Windows for a character
                                                               // height of 18 rather than a cell height.
                                                               title_.SetFontHeight(-18);
                                                           }),
          area_(instance), tray_(area_, area_, events_), loop_(dialog_.Window()) {
        if (!dialog_.Created()) {
            return;
        }
        boxes_.SetOwner(dialog_.Window());
        title_.Attach(GetDlgItem(dialog_.Window(), IdcAboutTitle));
        dialog_.SetMessageFilter(&LabelColours);
        area_.Attach(tray_, dialog_.Window());
        program_.emplace(app, events_, HubPlatformParts{view_, dialog_, tray_, network_, loop_},
                         subsystems);
    }

    ~Win32MainWindow() override {
        // The hub refers to the other members, so it ends before them. The boxes outlive this
        // window and must not keep its handle.
        program_.reset();
        boxes_.SetOwner(nullptr);
    }

    void SetStartProfile(const std::string& name) override {
        if (program_) {
            program_->Hub().StartProfile = name;
        }
    }

    void RunModal() override {
        if (program_) {
            program_->Hub().RunModal();
        }
    }

private:
    Win32MessageBox& boxes_;
    HubEvents events_;
    // Members are constructed in this order, and view_ and loop_ take the window from dialog_, so
    // dialog_ must stay ahead of them.
    Win32MainWindowDialog dialog_;
    CLabel title_;
    Win32MainWindowView view_;
    Win32NotificationArea area_;
    CSystemTray tray_;
    NkComLinkLibrary network_;
    Win32ModalLoop loop_;
    std::optional<ProgramHub> program_;
};

} // namespace

std::unique_ptr<MainWindow> Win32MainWindowFactory::Create(CnkMidiApp& app) {
    return std::make_unique<Win32MainWindow>(instance_, app, boxes_, subsystems_);
}

} // namespace nkmidi
