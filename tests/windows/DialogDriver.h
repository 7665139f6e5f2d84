// Drives a modal dialog of the program as a user would: the dialog runs on the test's thread
// while a script on a thread of its own finds its window, types, clicks and presses keys.
// Everything the script sends is handled by the dialog's own thread inside its modal loop.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace nkmidi::wintests {

// Runs modal (which shows the dialog captioned caption and returns when it has ended) with
// script running against the dialog's window. A script that leaves the dialog open fails
// the check and the dialog is cancelled, so that a broken dialog cannot hang the test.
void RunWithScript(const std::string& caption, const std::function<void()>& modal,
                   const std::function<void(HWND dialog)>& script);

std::string TextOf(HWND dialog, int control);
// Replaces an edit box's text by typing it, character by character.
void Type(HWND dialog, int control, std::string_view text);
void Click(HWND dialog, int control);
// A key press delivered through the dialog's message loop, as the keyboard delivers it.
void PressKey(HWND dialog, WPARAM key);
// The control that has the keyboard focus in the dialog's thread, 0 when none.
int FocusedControl(HWND dialog);
// Waits until the condition holds, at most a limit that only ends a hang.
bool WaitFor(const std::function<bool()>& condition);

} // namespace nkmidi::wintests
