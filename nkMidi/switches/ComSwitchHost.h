// What the COM switches need of the main window, which owns them: its live settings and the
// side effects of a switch event, a lost port and a start's result. CnkMidiDlg implements it;
// everything here runs on the main window's thread.
#pragma once

#include "base/NotificationArea.h"
#include "config/Settings.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace nkmidi {

// The system audio commands, sent in this order for a line marked "Mute audio".
enum class AudioCommand { VolumeDown, VolumeUp, VolumeMute };

class ComSwitchHost {
public:
    virtual ~ComSwitchHost() = default;

    // The live settings. Read at each event (TextCmd, ApplicationId, Destination, ComDevice,
    // the mute flags); ComPort is emptied and ComEnable cleared here after a disable choice.
    virtual Settings& LiveSettings() = 0;
    // The current network settings passed validation and the link library runs with them.
    virtual bool SettingsReady() const = 0;
    virtual void SaveSettings() = 0;

    // The last reported state of each switch line; stopping the switches leaves it alone.
    virtual bool SwitchPressed(int line) const = 0;
    virtual void SetSwitchPressed(int line, bool pressed) = 0;

    virtual void SetLastCommandText(const std::string& text) = 0;
    // Posts to the settings dialog, and only while it is open (a live window).
    virtual void PostToSettingsDialog(unsigned message, std::uintptr_t wParam,
                                      std::intptr_t lParam) = 0;
    // The tray icon's activity indication with timer 1026.
    virtual void SignalActivity() = 0;
    // Hands a REMOTE message to the link library (NKCOM_send).
    virtual void SendToNetwork(const std::string& message) = 0;
    // Steps the system volume or toggles its mute, as WM_APPCOMMAND does on Windows.
    virtual void SendAudioCommand(AudioCommand command) = 0;
    // A balloon with the string-table text stringId formatted with text.
    virtual void ShowBalloon(int stringId, std::string_view text, BalloonKind kind) = 0;
};

} // namespace nkmidi
