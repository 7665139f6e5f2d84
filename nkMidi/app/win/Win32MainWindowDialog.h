// The main window on Windows: dialog 102, created modeless from the program's resources and
// shown only when the hub shows it. Its dialog procedure hands the window's real messages to
// the hub: the private messages (963, 1027, 1044 to 1046), WM_TIMER, WM_DEVICECHANGE and the
// menu commands, and the clicks and keys of the About window.
#pragma once

#include "app/CnkMidiDlg.h"

#include <windows.h>

namespace nkmidi {

class Win32MainWindowDialog final : public MessageTarget {
public:
    // Creates the window, hidden; its messages are answered by the hub once it is given.
    explicit Win32MainWindowDialog(HINSTANCE instance);
    ~Win32MainWindowDialog() override;
    Win32MainWindowDialog(const Win32MainWindowDialog&) = delete;
    Win32MainWindowDialog& operator=(const Win32MainWindowDialog&) = delete;

    // False when the resources hold no dialog 102.
    bool Created() const { return window_ != nullptr; }
    // Another procedure that may answer a message before the main window does (the title
    // label's colours); it gives true when it did, with the result.
    using MessageFilter = bool (*)(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result);
    void SetMessageFilter(MessageFilter filter) { filter_ = filter; }

    HWND Window() const { return window_; }
    // The main window that handles this window's messages, from its construction to its end.
    void SetHub(CnkMidiDlg* hub) { hub_ = hub; }

    // MessageTarget
    WindowHandle Handle() const override { return ToWindowHandle(window_); }
    bool PostTo(WindowHandle window, unsigned message, std::uintptr_t wParam,
                std::intptr_t lParam) override;
    bool IsWindow(WindowHandle window) const override;
    bool Post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) noexcept override;
    bool SetTimer(unsigned id, unsigned milliseconds) override;
    void KillTimer(unsigned id) override;

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Setup's request to end (app/win/SetupEndRequest.h): ends as Exit does unless a box waits.
    LRESULT AnswerSetupEndRequest();

    UINT setupEndRequest_;
    HWND window_ = nullptr;
    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
    CnkMidiDlg* hub_ = nullptr;
    MessageFilter filter_ = nullptr;
};

} // namespace nkmidi
