/*
 * Centres a dialog over its shown owner or in the work area, then shifts it to stay inside that
 * area. Horizontal and vertical positions go through the same calculation, in screen coordinates.
 */
#include "win/DialogPlacement.h"

namespace nkmidi {

namespace {

LONG Width(const RECT& r) {
    return r.right - r.left;
}

LONG Height(const RECT& r) {
    return r.bottom - r.top;
}

// The start of a span of that length centred on the outer span, moved into the limits.
LONG Centred(LONG outerStart, LONG outerLength, LONG length, LONG limitStart, LONG limitEnd) {
    // A length of 300 on an outer span from 100 to 500 starts at 150; with a limit end of 400 it
    // moves back to 100. The start limit is applied last, so a dialog too large for the area keeps
    // its top left corner visible.
    LONG start = outerStart + (outerLength - length) / 2;
    if (start + length > limitEnd) {
        start = limitEnd - length;
    }
    return start < limitStart ? limitStart : start;
}

} // namespace

void PlaceDialog(HWND dialog) {
    const HWND owner = GetWindow(dialog, GW_OWNER);
    // A minimised window still counts as visible, hence the separate test.
    const bool ownerShown = owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoA(
            MonitorFromWindow(owner != nullptr ? owner : dialog, MONITOR_DEFAULTTOPRIMARY),
            &monitor)) {
        return;
    }
    const RECT& area = monitor.rcWork;
    RECT around = area;
    if (ownerShown) {
        GetWindowRect(owner, &around);
    }
    RECT own;
    GetWindowRect(dialog, &own);
    const LONG x = Centred(around.left, Width(around), Width(own), area.left, area.right);
    const LONG y = Centred(around.top, Height(around), Height(own), area.top, area.bottom);
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!ownerShown) {
        SetWindowLongPtrA(dialog, GWL_EXSTYLE,
                          GetWindowLongPtrA(dialog, GWL_EXSTYLE) | WS_EX_APPWINDOW);
    }
}

} // namespace nkmidi
