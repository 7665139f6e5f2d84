// What the main window works with besides its own view and tray icon: the link library, its
// own message loop, the settings dialog, and the MIDI and COM subsystems. The platform's
// program binds the real ones; tests bind fakes.
#pragma once

#include "config/Settings.h"
#include "switches/ComLines.h"

#include <nkCom.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace nkmidi {

// The link library's endpoint functions.
class LinkLibrary {
public:
    virtual ~LinkLibrary() = default;
    virtual void Init(NkWindowHandle window, unsigned message, const std::string& address,
                      unsigned port) = 0;
    virtual void Close() = 0;
    virtual void Send(const std::string& text) = 0;
};

// The modal run of the main window: Run returns once End was called.
class ModalLoop {
public:
    virtual ~ModalLoop() = default;
    virtual void Run() = 0;
    virtual void End() = 0;
};

// The values the settings dialog is opened with and, after OK, gives back.
struct SettingsDialogValues {
    Settings Values;
    std::string VersionLine;
    bool ValidateOnOpen = false;
};

class SettingsDialogRunner {
public:
    virtual ~SettingsDialogRunner() = default;
    // Runs the dialog modally; true when it ended with OK, values then holding its choices.
    virtual bool RunModal(SettingsDialogValues& values) = 0;
    // Brings the open dialog to the front.
    virtual void BringToForeground() = 0;
};

// The MIDI input devices as the main window drives them.
class MidiDevices {
public:
    virtual ~MidiDevices() = default;
    virtual void EnumerateMidiInputs() = 0;
    virtual DeviceSlotFlags PresentSlots() const = 0;
    virtual void ApplyMidiSelection(const DeviceSlotFlags& devices) = 0;
    // Message 963: empties the slot's queue and forwards each event.
    virtual void DrainMidiQueue(int slot) = 0;
    // Message 1046: the driver closed the slot's input.
    virtual void OnMidiInputClosed(int slot) = 0;
    virtual void CloseAllMidiInputs() = 0;
    // The MIDI part of a hot-plug rescan; true when a device came back but could not be
    // reopened, so that the rescan should be tried again.
    virtual bool RescanMidiInputs(const DeviceSlotFlags& devices) = 0;
};

// The COM port switches as the main window drives them; they take their settings from the
// main window's live settings and report through it.
class ComSwitches {
public:
    virtual ~ComSwitches() = default;
    // Start with valid settings: start when the port is present, else warn with balloon 123.
    virtual void StartComSwitchesAtStartup() = 0;
    // After the settings dialog's OK: start (asking on failure) when enabled, else stop.
    virtual void RestartComSwitchesForSettings() = 0;
    virtual void StopComSwitches() = 0;
    virtual void OnComSwitchChange(int line, bool pressed) = 0; // message 1044
    virtual void OnComPortLost() = 0;                           // message 1045
    // The COM part of a hot-plug rescan; true when the port came back but could not be
    // started, so that the rescan should be tried again.
    virtual bool RescanComSwitches() = 0;
};

} // namespace nkmidi
