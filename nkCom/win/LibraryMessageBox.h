// The library's own message boxes: its name as the title, an OK button only.
#pragma once

namespace nkcom::win {

// Shows text and returns when the user has acknowledged it.
void ShowLibraryMessageBox(const char* text);

} // namespace nkcom::win
