// The Win32 tray icon as the shell gets it, on the test's thread: a stand-in for the taskbar's
// window (class "Shell_TrayWnd", above the desktop's own, so that Shell_NotifyIconA finds it
// first) receives the icon's records as wine's shell hands them over, and the popup menu that a
// right click on the icon opens is read as it opens and closed again.
#include "DialogWineChecks.h"
#include "WindowsTestSupport.h"

#include "../app/TrayFakes.h"
#include "app/AttentionState.h"
#include "app/CSystemTray.h"
#include "app/win/Win32NotificationArea.h"
#include "base/LiteralAmpersands.h"
#include "base/WindowMessages.h"
#include "res/Strings.h"

#include <windows.h>

#include <string>
#include <vector>

using wintest::Check;

namespace nkmidi::wintests {

namespace {

// The record that wine's Shell_NotifyIcon sends the taskbar's window in WM_COPYDATA, the
// action in dwData: the same layout for 32- and 64-bit programs, its first members these.
struct ShellIconRecord {
    LONG window;
    UINT id;
    UINT flags;
    UINT callbackMessage;
    WCHAR tip[128];
};

struct ReceivedRecord {
    ULONG_PTR action;
    HWND window;
    UINT id;
    UINT flags;
    std::string tip;
};

std::vector<ReceivedRecord> received;

LRESULT CALLBACK TaskbarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (data->cbData >= sizeof(ShellIconRecord)) {
            const auto* record = static_cast<const ShellIconRecord*>(data->lpData);
            char tip[512] = {};
            WideCharToMultiByte(CP_ACP, 0, record->tip, -1, tip, sizeof tip, nullptr, nullptr);
            received.push_back({data->dwData,
                                reinterpret_cast<HWND>(static_cast<LONG_PTR>(record->window)),
                                record->id, record->flags, tip});
        }
        return TRUE;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The popup that opened, closed again at once.
HMENU shownMenu = nullptr;

LRESULT CALLBACK MenuOwnerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITMENUPOPUP && shownMenu == nullptr) {
        shownMenu = reinterpret_cast<HMENU>(wParam);
        PostMessageA(window, WM_CANCELMODE, 0, 0);
    } else if (message == WM_ENTERIDLE) {
        EndMenu();
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeWindow(const char* windowClass, WNDPROC procedure, DWORD extendedStyle) {
    WNDCLASSA registered{};
    registered.lpfnWndProc = procedure;
    registered.hInstance = GetModuleHandleA(nullptr);
    registered.lpszClassName = windowClass;
    RegisterClassA(&registered);
    return CreateWindowExA(extendedStyle, windowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

// What a right click on the icon opens, as the shell tells the icon's window.
HMENU RightClick(const Win32NotificationArea& area) {
    shownMenu = nullptr;
    SendMessageA(area.Window(), MsgTrayIconNotify, TrayIconId, WM_RBUTTONUP);
    wintest::PumpPending();
    return shownMenu;
}

std::string ItemText(HMENU menu, UINT command) {
    char text[128] = {};
    GetMenuStringA(menu, command, text, sizeof text, MF_BYCOMMAND);
    return text;
}

const ReceivedRecord* LastWith(ULONG_PTR action, UINT flag) {
    for (auto record = received.rbegin(); record != received.rend(); ++record) {
        if (record->action == action && (record->flags & flag) != 0) {
            return &*record;
        }
    }
    return nullptr;
}

} // namespace

void CheckTrayIcon() {
    const HWND taskbar = MakeWindow("Shell_TrayWnd", &TaskbarProcedure, WS_EX_TOPMOST);
    const HWND owner = MakeWindow("nkMidiTrayChecksOwner", &MenuOwnerProcedure, 0);
    Check(taskbar != nullptr && owner != nullptr, "tray: the stand-in windows are made");
    {
        Win32NotificationArea area(GetModuleHandleA(nullptr));
        CSystemTray tray(area, area);
        testing::RecordingOwner trayOwner;
        area.Attach(tray, owner);
        tray.SetOwner(&trayOwner);

        // A profile name with "&", of the length at which the attention tip below would fill
        // all 127 characters if the "&" counted once; doubled, it would be cut.
        const std::string heading =
            FormatString(LoadString(IdsTipProfile), {"Rock & Roll: Summer Tour 2027"});
        tray.SetTip(heading);
        Check(tray.CreateTrayIcon(IconProgram), "tray: the icon is added");
        const ReceivedRecord* added = LastWith(NIM_ADD, NIF_TIP);
        Check(added != nullptr && added->window == area.Window() && added->id == TrayIconId,
              "tray: the shell gets the icon of the tray's window");
        Check(added != nullptr && added->tip == WithLiteralAmpersands(heading),
              "tray: the tip is the heading, got " + (added ? added->tip : std::string()));

        // Every problem the tip can list, from the string table, as many as the tip holds.
        AttentionState attention;
        attention.Update({
            {AttentionKind::ControllerWaiting,
             FormatString(LoadString(IdsAttentionWaiting), {"Pedalboard (Dev 0)"})},
            {AttentionKind::ControllerLost,
             FormatString(LoadString(IdsAttentionLost), {"nanoKONTROL2 (Dev 1)"})},
            {AttentionKind::MidiSystemGone, std::string(LoadString(IdsAttentionNoJack))},
            {AttentionKind::CommandsNotSent,
             FormatString(LoadString(IdsAttentionNoRoute), {"Network is unreachable"})},
            {AttentionKind::ComPort, FormatString(LoadString(IdsAttentionComLost), {"COM3"})},
            {AttentionKind::MuteFailed, std::string(LoadString(IdsAttentionMuteFailed))},
        });
        const std::string tip = attention.Tip(heading);
        tray.SetTip(tip);
        const ReceivedRecord* modified = LastWith(NIM_MODIFY, NIF_TIP);
        Check(modified != nullptr && modified->tip == WithLiteralAmpersands(tip),
              "tray: the attention tip reaches the shell whole, got " +
                  (modified ? modified->tip : std::string()));
        Check(tip.starts_with(heading + "\nCOM3 lost\naudio mute failed\n") &&
                  tip.ends_with(" more"),
              "tray: the attention tip lists the problems shortest first, got " + tip);

        // The menu that a right click opens is the table's, in the table's order.
        HMENU menu = RightClick(area);
        Check(menu != nullptr, "tray: a right click opens the menu");
        if (menu != nullptr) {
            CheckTrayMenuTable(menu, "tray menu");
        }
        Check(trayOwner.calls == std::vector<std::string>{"foreground", "null"},
              "tray: the menu opens in the foreground and is followed by WM_NULL");

        // What the program sets in it shows when it opens next.
        tray.SetDefaultMenuItem(CmdSettings);
        tray.SetMenuItemText(CmdFirstProfile + 1, "Rock & Roll");
        tray.SetMenuItemChecked(CmdFirstProfile + 1, true);
        tray.SetMenuItemEnabled(CmdFirstProfile + 2, false);
        menu = RightClick(area);
        Check(menu != nullptr && GetMenuDefaultItem(menu, FALSE, 0) == CmdSettings,
              "tray: Settings... is the default entry");
        Check(menu != nullptr && ItemText(menu, CmdFirstProfile + 1) == "Rock && Roll",
              "tray: a profile's name shows as typed");
        Check(menu != nullptr &&
                  (GetMenuState(menu, CmdFirstProfile + 1, MF_BYCOMMAND) & MF_CHECKED) != 0 &&
                  (GetMenuState(menu, CmdFirstProfile + 2, MF_BYCOMMAND) & MF_GRAYED) != 0,
              "tray: the current profile ticked, an undefined one greyed");
        tray.RemoveTrayIcon();
    }
    DestroyWindow(owner);
    DestroyWindow(taskbar);
}

} // namespace nkmidi::wintests
