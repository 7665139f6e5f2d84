/*
 * Runs a modal dialog on the calling thread while a second thread plays the user. RunWithScript
 * starts ScriptThread and then enters the modal call; the thread polls with WaitFor until
 * FindOwnDialog gives a visible window, hands that window to the script and then waits for it to
 * be gone. The input helpers send messages, which return once the dialog's thread has handled
 * them, except PressKey, which posts, so its effect may come after it has returned.
 */
#include "DialogDriver.h"

#include "WindowsTestSupport.h"

#include <vector>

namespace nkmidi::wintests {

namespace {

// Ends a wait that would otherwise never end; no check depends on how long anything takes.
constexpr ULONGLONG kWaitLimit = 15000;

struct ScriptRun {
    std::string caption;
    const std::function<void(HWND)>* script;
};

// The dialog of this process with the caption: other programs on the same desktop may show
// dialogs with the same caption.
HWND FindOwnDialog(const std::string& caption) {
    HWND found = nullptr;
    for (HWND window = FindWindowExA(nullptr, nullptr, MAKEINTATOM(32770), caption.c_str());
         window != nullptr && found == nullptr;
         window = FindWindowExA(nullptr, window, MAKEINTATOM(32770), caption.c_str())) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId()) {
            found = window;
        }
    }
    return found;
}

DWORD WINAPI ScriptThread(void* parameter) {
    const auto* run = static_cast<const ScriptRun*>(parameter);
    HWND dialog = nullptr;
    WaitFor([&] {
        dialog = FindOwnDialog(run->caption);
        return dialog != nullptr && IsWindowVisible(dialog);
    });
    wintest::Check(dialog != nullptr, "dialog \"" + run->caption + "\" opens");
    if (dialog == nullptr) {
        return 0;
    }
    (*run->script)(dialog);
    if (!WaitFor([&] { return !IsWindow(dialog); })) {
        wintest::Check(false, "dialog \"" + run->caption + "\" ends");
        // Posted, not sent, so this thread does not block on a dialog that has stopped answering.
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
    return 0;
}

} // namespace

bool WaitFor(const std::function<bool()>& condition) {
    const ULONGLONG deadline = GetTickCount64() + kWaitLimit;
    while (!condition()) {
        if (GetTickCount64() >= deadline) {
            return false;
        }
        Sleep(10);
    }
    return true;
}

void RunWithScript(const std::string& caption, const std::function<void()>& modal,
                   const std::function<void(HWND)>& script) {
    // Lives on this stack frame and only points to the script, so the function must not return
    // before the thread has ended; the wait below sees to that.
    ScriptRun run{caption, &script};
    const HANDLE thread = CreateThread(nullptr, 0, &ScriptThread, &run, 0, nullptr);
    modal();
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

std::string TextOf(HWND dialog, int control) {
    const HWND item = GetDlgItem(dialog, control);
    std::vector<char> text(static_cast<std::size_t>(GetWindowTextLengthA(item)) + 1);
    GetWindowTextA(item, text.data(), static_cast<int>(text.size()));
    return text.data();
}

void Type(HWND dialog, int control, std::string_view text) {
    const HWND item = GetDlgItem(dialog, control);
    SendMessageA(item, EM_SETSEL, 0, -1);
    SendMessageA(item, WM_CLEAR, 0, 0);
    // Going through WM_CHAR lets the box apply its own typing rules, such as a length limit. The
    // cast keeps characters from 0x80 up from being sign-extended.
    for (const char c : text) {
        SendMessageA(item, WM_CHAR, static_cast<unsigned char>(c), 1);
    }
}

void Click(HWND dialog, int control) {
    SendMessageA(GetDlgItem(dialog, control), BM_CLICK, 0, 0);
}

void PressKey(HWND dialog, WPARAM key) {
    const HWND focus = GetDlgItem(dialog, FocusedControl(dialog));
    const HWND target = focus != nullptr ? focus : dialog;
    // Posted so that the dialog's message loop fetches it and can turn Enter or Escape into a
    // command; a sent message would bypass the loop. In the release below, the two top bits say
    // that the key was down and is going up.
    PostMessageA(target, WM_KEYDOWN, key, 1);
    PostMessageA(target, WM_KEYUP, key, 0xC0000001);
}

int FocusedControl(HWND dialog) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info) ||
        info.hwndFocus == nullptr) {
        return 0;
    }
    return GetDlgCtrlID(info.hwndFocus);
}

} // namespace nkmidi::wintests
