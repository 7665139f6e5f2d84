// What the MIDI input slots and the COM switches need of the main window, which drives them:
// the forwarder that takes their events, the live settings, balloons, error message boxes for a
// device that will not open, and the settings as a whole with their saving. CnkMidiDlg
// implements it; everything here runs on the main window's thread.
#pragma once

#include "base/NotificationArea.h"
#include "command/CommandForwarder.h"
#include "config/Settings.h"

#include <string_view>

namespace nkmidi {

class DeviceHost {
public:
    virtual ~DeviceHost() = default;

    // Where every event goes; it lives as long as the host.
    virtual CommandForwarder& Forwarder() = 0;
    // The live settings (the forwarder's), read at each event (FilterNoteOff, TextCmd,
    // ApplicationId, Destination, ComDevice, the mute flags); ComPort is emptied and ComEnable
    // cleared there after a disable choice.
    virtual Settings& LiveSettings() = 0;
    // A balloon with the string-table text stringId, its %s filled by text.
    virtual void ShowBalloon(int stringId, std::string_view text, BalloonKind kind) = 0;
    // A message box with the error icon and an OK button; returns when it was answered. The
    // main window's messages and timers keep being dispatched while it is shown.
    virtual void ShowErrorMessage(std::string_view text) = 0;
    // The current network settings passed validation and the link library runs with them.
    virtual bool SettingsReady() const = 0;
    // Saves the live settings for a choice of the user (OK, Apply, a port disabled for good): a
    // failure is told every time.
    virtual void SaveSettings() = 0;
};

} // namespace nkmidi
