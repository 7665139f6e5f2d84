// What forwarding an event needs of the main window: the live settings, LastCommandText, the
// settings dialog, the tray icon's activity indication and the link library. All of it is
// called on the main window's thread. The signatures match those of ComSwitchHost, so that
// CnkMidiDlg implements each once for both.
#pragma once

#include "base/NotificationArea.h"
#include "config/Settings.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace nkmidi {

class CommandHost {
public:
    virtual ~CommandHost() = default;

    // The live settings; FilterNoteOff, TextCmd, ApplicationId and Destination are read at
    // each event.
    virtual Settings& LiveSettings() = 0;

    virtual const std::string& LastCommandText() const = 0;
    virtual void SetLastCommandText(const std::string& text) = 0;

    // Posts the message to SettingsDialogWindow if it names a live window; else nothing.
    virtual void PostToSettingsDialog(unsigned message, std::uintptr_t wParam,
                                      std::intptr_t lParam) = 0;

    // SignalActivity: keeps the tray icon turning until 5 seconds after the last event.
    virtual void SignalActivity() = 0;

    // Hands a finished message to the link library (NKCOM_send).
    virtual void SendToNetwork(const std::string& message) = 0;
};

// The MIDI input devices' needs beyond forwarding: error message boxes and balloons.
class MidiHost : public CommandHost {
public:
    // A message box with the error icon and an OK button; returns when it was answered. The
    // main window's messages and timers keep being dispatched while it is shown.
    virtual void ShowErrorMessage(std::string_view text) = 0;

    // ShowBalloon: the string-table entry stringId with its %s filled by text.
    virtual void ShowBalloon(int stringId, std::string_view text, BalloonKind kind) = 0;
};

} // namespace nkmidi
