// The request with which setup (and the uninstaller) asks a running nkMidi to end before it
// replaces or removes its files: a registered window message sent to the main window, answered
// at once. Unlike the tray menu's Exit, it is never kept for later: while one of the program's
// boxes waits for the user, the program answers that it is busy and goes on as if nothing had
// been asked, so that a setup that gives up leaves it running.
#pragma once

namespace nkmidi {

inline constexpr char kSetupEndRequestName[] = "nkMidi.SetupEndRequest";

// The answers (the message's result). A program that does not know the request answers 0.
enum SetupEndAnswer : long {
    SetupEndNotUnderstood = 0,
    SetupEndEnding = 1, // as Exit: the settings dialog, if open, is cancelled
    SetupEndBusy = 2,   // a box waits for the user; nothing was changed
};

} // namespace nkmidi
