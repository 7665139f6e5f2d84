// The dialogs, message boxes and menus that wait for the user in a loop of their own. When
// the program ends, nobody is to be asked any more: each of them is ended without an answer.
#pragma once

namespace nkmidi {

// Closes the open popup menu and ends every modal dialog and message box with the result 0
// (QDialog::Rejected, no button of a message box), which no dialog of the program takes as a
// choice that changes anything. Their loops return once the current event is handled.
void EndWaitingDialogs();

} // namespace nkmidi
