// Where a forwarded event goes: the main window's live settings, its LastCommandText, the
// settings dialog while it is open, the tray icon's activity, the link library and the
// balloons. The main window implements it; everything here runs on its thread.
#pragma once

#include "base/NotificationArea.h"
#include "config/Settings.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace nkmidi {

class CommandOutput {
public:
    virtual ~CommandOutput() = default;

    // The live settings; FilterNoteOff, TextCmd, ApplicationId, Destination and the COM
    // settings are read at each event.
    virtual Settings& LiveSettings() = 0;

    virtual void SetLastCommandText(const std::string& text) = 0;

    // Posts the message to the settings dialog if it is open; else nothing.
    virtual void PostToSettingsDialog(unsigned message, std::uintptr_t wParam,
                                      std::intptr_t lParam) = 0;

    // Keeps the tray icon turning until 5 seconds after the last event.
    virtual void SignalActivity() = 0;

    // Whether commands reach the network now; a change is told to the user once.
    virtual bool LinkUp() = 0;

    // Hands a finished message to the link library (NKCOM_send).
    virtual void SendToNetwork(const std::string& message) = 0;

    // A balloon with the string-table text stringId, its %s filled by text.
    virtual void ShowBalloon(int stringId, std::string_view text, BalloonKind kind) = 0;
};

} // namespace nkmidi
