// The Win32 views of the program's shell, on the test's thread: the monitor, a modeless window
// (the rows of the event list as tab-separated entries, the list followed at its bottom, a
// selected row for Send again, the lamps of every line, Close hiding the window), and the state
// line that the main window shows while it stands in for the tray icon.
#include "DialogDriver.h"
#include "DialogWineChecks.h"
#include "WindowsTestSupport.h"

#include "../app/FakeMonitorSource.h"
#include "../config/ConfigFakes.h"
#include "app/AboutBox.h"
#include "app/win/Win32MainWindowView.h"
#include "app/win/Win32MonitorWindow.h"
#include "command/EventRecord.h"
#include "res/ControlIds.h"

#include <string>

using wintest::Check;

namespace nkmidi::wintests {

namespace {

// The list box copies the row without being told the buffer's size, so rows read through here must
// stay below 256 characters. The zeroed buffer yields an empty string when the row does not exist.
std::string RowText(HWND list, int row) {
    char text[256] = {};
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
    return text;
}

} // namespace

// Takes one window through its states in a fixed order, and later steps count on earlier ones: the
// row selected and sent again adds to the row count checked after the timer message, and the
// handle kept from the first opening is compared after the last.
void CheckMonitorWindow() {
    test::FakeMonitorSource source;
    source.state = {"Dev 0: Pedalboard, open", "Network: 127.255.255.255:9871, sending"};
    // Only the third line is on, and the DSR lamp read further down must be lit because of it.
    source.lines = ComLineStates{false, false, true, false};
    test::FakeMessageBoxes boxes;
    HWND created = nullptr;
    Win32MonitorWindow monitor(source, boxes, [&](HWND window) { created = window; });
    // The presses are numbered from 0, so row n shows press n, and the last row, 39, carries the
    // 39 looked for in its text.
    for (int n = 0; n < 40; ++n) {
        source.AddSwitchPress(n);
    }
    monitor.Open();
    wintest::PumpPending();
    const HWND window = monitor.Handle();
    Check(window != nullptr && created == window, "monitor: created modeless and told");
    Check(monitor.IsOpen() && source.watching, "monitor: shown, the lamps watched");
    const HWND list = GetDlgItem(window, IdcMonitorEvents);
    Check(SendMessageA(list, LB_GETCOUNT, 0, 0) == 40, "monitor: one row per event");
    const std::string last = RowText(list, 39);
    // The first 12 characters are not compared, but the tab must follow them directly. The size is
    // tested first because substr throws when its start lies beyond the end.
    Check(last.size() > 13 && last.substr(12) == "\tCOM3 CTS\tpressed\tAUXMIDI/10/144/0/39\tsent",
          "monitor: a row's columns, got " + last);
    RECT client{};
    GetClientRect(list, &client);
    // Whole rows that fit, by integer division: a client height of 165 with rows of 16 gives 10,
    // so the top index must be 30 for row 39 to be the last in view.
    const LRESULT rows = client.bottom / SendMessageA(list, LB_GETITEMHEIGHT, 0, 0);
    Check(SendMessageA(list, LB_GETTOPINDEX, 0, 0) == 40 - rows,
          "monitor: the newest row in view at the bottom");
    Check(TextOf(window, IdcMonitorState) ==
              "Dev 0: Pedalboard, open\nNetwork: 127.255.255.255:9871, sending",
          "monitor: the state lines");

    Check(IsWindowEnabled(GetDlgItem(window, IdcMonitorSendAgain)) == FALSE,
          "monitor: Send again needs a row");
    SendMessageA(list, LB_SETCURSEL, 5, 0);
    // LB_SETCURSEL does not notify the parent as a user's click does, so the selection change is
    // sent by hand.
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(IdcMonitorEvents, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
    Check(IsWindowEnabled(GetDlgItem(window, IdcMonitorSendAgain)) != FALSE,
          "monitor: a selected row can be sent again");
    Click(window, IdcMonitorSendAgain);
    // Row 5 is the sixth event added, and its event carries the number 6.
    Check(source.resent == std::vector<std::uint64_t>{6}, "monitor: Send again sends its event");

    // Scrolled up, the list stays where the operator looks: the row sent again and a new one
    // come below.
    SendMessageA(list, LB_SETTOPINDEX, 0, 0);
    source.AddSwitchPress(40);
    // Sending the timer message directly makes the window refresh now, with no wait for a real
    // timer.
    SendMessageA(window, WM_TIMER, 1, 0);
    // 42 rows are the first 40, the one sent again and press 40.
    Check(SendMessageA(list, LB_GETCOUNT, 0, 0) == 42 &&
              SendMessageA(list, LB_GETTOPINDEX, 0, 0) == 0,
          "monitor: a new row while scrolled up is not followed");

    // Pending paint messages must be handled first, since the lamp's colour is read from the
    // screen pixels.
    wintest::PumpPending();
    const HWND dsr = GetDlgItem(window, IdcMonitorDsrLamp);
    const HDC dc = GetDC(dsr);
    const COLORREF lit = GetPixel(dc, 7, 7);
    ReleaseDC(dsr, dc);
    Check(lit == RGB(0, 255, 0), "monitor: the DSR lamp is lit, though no switch is ticked");

    SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    Check(!monitor.IsOpen() && !source.watching, "monitor: Close hides it");
    monitor.Open();
    Check(monitor.IsOpen() && monitor.Handle() == window, "monitor: opened again, the same");
}

INT_PTR CALLBACK PlainDialogProcedure(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

void CheckMainWindowStateLine() {
    const HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(102),
                                           nullptr, PlainDialogProcedure, 0);
    Check(dialog != nullptr, "state line: dialog 102 created");
    if (dialog == nullptr) {
        return;
    }
    // A client rectangle starts at 0,0, so its bottom is the height.
    const auto height = [dialog] {
        RECT client{};
        GetClientRect(dialog, &client);
        return client.bottom;
    };
    const LONG before = height();
    // The height is in dialog units, and MapDialogRect turns it into this dialog's pixels in
    // place.
    RECT growth{0, 0, 0, StateLineHeight("nkMidi - port 9871 - commands are not sent")};
    MapDialogRect(dialog, &growth);
    {
        // The inner block ends the view's life before the dialog is destroyed.
        Win32MainWindowView view(GetModuleHandleA(nullptr), dialog, {});
        view.SetStateText("nkMidi - port 9871 - commands are not sent");
        HWND line = nullptr;
        // The line is looked up by its text among the dialog's children, and the handle found
        // serves all later steps.
        for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            char text[128] = {};
            GetWindowTextA(child, text, sizeof text);
            if (std::string(text) == "nkMidi - port 9871 - commands are not sent") {
                line = child;
            }
        }
        Check(line != nullptr && IsWindowVisible(line) != FALSE, "state line: shown with its text");
        Check(height() == before + growth.bottom, "state line: the window grows by its height");
        RECT place{};
        if (line != nullptr) {
            GetWindowRect(line, &place);
            MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
        }
        Check(place.bottom <= height(), "state line: inside the window");
        // What needs attention, one line each: the line and the window grow to show it all.
        const std::string lines =
            "nkMidi - port 9871\nCOM3 lost\nPedalboard (Dev 0) waiting\ncommands not sent: "
            "Network is unreachable";
        view.SetStateText(lines);
        RECT tall{0, 0, 0, StateLineHeight(lines)};
        MapDialogRect(dialog, &tall);
        // The growth is measured from the template's height, not added to the growth of the
        // earlier text.
        Check(tall.bottom > growth.bottom && height() == before + tall.bottom,
              "state line: the window grows by the lines' height");
        if (line != nullptr) {
            GetWindowRect(line, &place);
            MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
        }
        Check(place.bottom - place.top >= tall.bottom && place.bottom <= height(),
              "state line: high enough for its lines, inside the window");
        view.SetStateText("");
        Check(line != nullptr && IsWindowVisible(line) == FALSE, "state line: hidden when empty");
        Check(height() == before, "state line: the window is as its template again");
    }
    DestroyWindow(dialog);
}

} // namespace nkmidi::wintests
