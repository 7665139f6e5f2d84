/*
 * Joins the monitor's logic to a modeless dialog: timer ticks, commands and selections go to the
 * logic, which calls back through the view methods to set lamps, edit the list and run the timer.
 * Open creates the window on first use and later shows the same one again, since hiding does not
 * destroy it.
 */
#include "app/win/Win32MonitorWindow.h"

#include "res/ControlIds.h"
#include "res/DialogTemplates.h"

#include <shellapi.h>

namespace nkmidi {

namespace {

// The refresh timer of the monitor's own window.
constexpr UINT_PTR kRefreshTimer = 1;

} // namespace

Win32MonitorWindow::Win32MonitorWindow(MonitorSource& source, MessageBoxService& messageBoxes,
                                       std::function<void(HWND)> created)
    : ModalDialog(kMonitorDialogId), logic_(*this, source, messageBoxes),
      created_(std::move(created)) {}

Win32MonitorWindow::~Win32MonitorWindow() {
    // The window goes first, while the logic and lamps that its messages use still exist.
    DestroyModeless();
}

void Win32MonitorWindow::Open() {
    if (Handle() == nullptr) {
        if (!CreateModeless(nullptr)) {
            return;
        }
        if (created_) {
            created_(Handle());
        }
    }
    // Read before the window is shown, so that OnShow runs only when it was hidden; opening a
    // visible monitor just brings it to the front.
    const bool shown = IsOpen();
    ShowWindow(Handle(), SW_SHOWNORMAL);
    SetForegroundWindow(Handle());
    if (!shown) {
        logic_.OnShow();
    }
}

bool Win32MonitorWindow::IsOpen() const {
    return Handle() != nullptr && IsWindowVisible(Handle()) != 0;
}

bool Win32MonitorWindow::OnInitDialog() {
    for (std::size_t line = 0; line < lamps_.size(); ++line) {
        // The lamp controls must have consecutive ids, in the order of lamps_.
        lamps_[line].Attach(Item(IdcMonitorCtsLamp + static_cast<int>(line)));
    }
    SendDlgItemMessageA(Handle(), IdcMonitorEvents, LB_SETTABSTOPS, kMonitorColumnStops.size(),
                        reinterpret_cast<LPARAM>(kMonitorColumnStops.data()));
    return true;
}

bool Win32MonitorWindow::OnMessage(UINT message, WPARAM wParam, LPARAM, INT_PTR& result) {
    if (message == WM_TIMER && wParam == kRefreshTimer) {
        logic_.OnTimer();
        result = 0;
        return true;
    }
    if (message == WM_HELP) {
        result = TRUE;
        return true;
    }
    return false;
}

void Win32MonitorWindow::SetLamp(int control, LampColour colour, LampState state, LampShape shape) {
    // The id's distance from the first lamp is the index: 1109 - 1107 gives lamp 2. Other ids are
    // ignored.
    const int line = control - IdcMonitorCtsLamp;
    if (line >= 0 && line < static_cast<int>(lamps_.size())) {
        lamps_[static_cast<std::size_t>(line)].SetLamp(colour, state, shape);
    }
}

// A row is one entry, its columns separated by tabs.
void Win32MonitorWindow::AddListRow(int control, std::span<const std::string> columns) {
    std::string row;
    for (std::size_t column = 0; column < columns.size(); ++column) {
        row += column == 0 ? "" : "\t";
        row += columns[column];
    }
    SendDlgItemMessageA(Handle(), control, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
}

void Win32MonitorWindow::RemoveFirstListRows(int control, int count) {
    const HWND list = Item(control);
    // Drawing is held back during the deletions, then the list is repainted once.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    for (int n = 0; n < count; ++n) {
        // The rows move up after each deletion, so the first row is always index 0.
        SendMessageA(list, LB_DELETESTRING, 0, 0);
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

void Win32MonitorWindow::ClearRows(int control) {
    SendDlgItemMessageA(Handle(), control, LB_RESETCONTENT, 0, 0);
}

int Win32MonitorWindow::SelectedListRow(int control) const {
    const LRESULT selected = SendDlgItemMessageA(Handle(), control, LB_GETCURSEL, 0, 0);
    return selected == LB_ERR ? -1 : static_cast<int>(selected);
}

bool Win32MonitorWindow::IsListAtBottom(int control) const {
    const HWND list = Item(control);
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    const LRESULT top = SendMessageA(list, LB_GETTOPINDEX, 0, 0);
    const LRESULT height = SendMessageA(list, LB_GETITEMHEIGHT, 0, 0);
    RECT client{};
    GetClientRect(list, &client);
    const LRESULT visible = height > 0 ? (client.bottom - client.top) / height : 0;
    // With 100 rows, a height of 160 pixels and rows of 16, 10 rows fit: top row 90 counts as the
    // bottom, 89 does not. An empty list is at the bottom too.
    return count <= 0 || top + visible >= count;
}

void Win32MonitorWindow::ScrollListToBottom(int control) {
    const LRESULT count = SendDlgItemMessageA(Handle(), control, LB_GETCOUNT, 0, 0);
    if (count > 0) {
        // The list box stops at its last full page, so asking for the last row on top shows the
        // end of the list.
        SendDlgItemMessageA(Handle(), control, LB_SETTOPINDEX, static_cast<WPARAM>(count - 1), 0);
    }
}

void Win32MonitorWindow::StartRefreshTimer(unsigned milliseconds) {
    // Starting again with the same id replaces the running timer, so there is never a second one.
    SetTimer(Handle(), kRefreshTimer, milliseconds, nullptr);
}

void Win32MonitorWindow::StopRefreshTimer() {
    KillTimer(Handle(), kRefreshTimer);
}

void Win32MonitorWindow::HideWindow() {
    ShowWindow(Handle(), SW_HIDE);
}

bool Win32MonitorWindow::OpenFolder(const std::string& folder) {
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteA(Handle(), "open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecute reports success with a value above 32; lower ones are error codes.
    return result > 32;
}

} // namespace nkmidi
