// Where a dialog of the program opens. Its templates give no position of their own (0, 0), so
// each dialog is placed as Windows places one with DS_CENTER: over its owner when the owner is
// shown, otherwise in the middle of the work area of the owner's monitor (the primary one
// without an owner), and always inside that work area. A dialog without a shown owner (the
// settings dialog of a first start, the COM port dialog at start-up, both owned by the hidden
// main window) gets a taskbar button of its own, so that it can be found behind other windows.
#pragma once

#include <windows.h>

namespace nkmidi {

// Called before the window is first shown.
void PlaceDialog(HWND dialog);

} // namespace nkmidi
