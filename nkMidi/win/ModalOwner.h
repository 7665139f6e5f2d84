// The window that a new message box or modal dialog of the program belongs to.
#pragma once

#include <windows.h>

namespace nkmidi {

// The innermost modal window above root: a window that runs a modal box or dialog is disabled
// while it waits for the window it owns, so the owner chain is followed from root through
// every disabled window to the visible window it owns. Root itself when nothing runs over it
// (the main window at start-up), null when root is no window.
HWND ModalOwner(HWND root);

} // namespace nkmidi
