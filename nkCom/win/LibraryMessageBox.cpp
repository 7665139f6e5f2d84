#include "LibraryMessageBox.h"

#include <windows.h>

namespace nkcom::win {

void ShowLibraryMessageBox(const char* text) {
    // Task-modal: the calling program's windows wait for the answer, as they would for a box
    // of its own.
    MessageBoxA(nullptr, text, "nkCom", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
}

} // namespace nkcom::win
