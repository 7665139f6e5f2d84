// The COM port switches as the main window drives them; they take their settings from the
// main window's live settings and report through it.
#pragma once

#include "switches/ComLines.h"
#include "switches/SwitchEvent.h"

#include <optional>

namespace nkmidi {

class DeviceHost;

// A start that the user answered by disabling the switches clears ComEnable in the live
// settings, and saves them when the choice is for good; gives the result back. Every start
// that may ask (start-up, the settings dialog's OK and Apply) takes its result through this.
ComStartResult ApplyComStartResult(DeviceHost& host, ComStartResult result);

class ComSwitches {
public:
    virtual ~ComSwitches() = default;
    // Start with valid settings: start when the port is present, else warn with balloon 123.
    virtual void StartComSwitchesAtStartup() = 0;
    // After the settings dialog's OK: start (asking on failure) when enabled, else stop.
    virtual ComStartResult RestartComSwitchesForSettings() = 0;
    // Stops any monitor, then starts one on the live settings; on failure asks the user when
    // mayAsk.
    virtual ComStartResult StartComSwitches(bool mayAsk) = 0;
    virtual void StopComSwitches() = 0;
    virtual void OnComSwitchChange(SwitchEvent event) = 0; // message 1044
    virtual void OnComPortLost() = 0;                      // message 1045
    // The COM part of a hot-plug rescan; true when the port came back but could not be
    // started, so that the rescan should be tried again.
    virtual bool RescanComSwitches() = 0;

    // The live lamps of the monitor. While watched, the open port is read even when no line is
    // ticked; commands still go only for the ticked lines.
    virtual void WatchLines(bool on) = 0;
    // Every line of the port as last read, a line that was on at any read since the last call
    // counting as on; nothing while the port is not read.
    virtual std::optional<ComLineStates> TakeLineStates() = 0;
    // The port is open and its switches are read.
    virtual bool ComPortOpen() const { return false; }
    // Why the enabled port's switches are not read; None while they are, or are not wanted.
    virtual ComPortProblem PortProblem() const { return ComPortProblem::None; }
    // The result of an audio mute command, as the sound server answered (message 1048).
    virtual void OnMuteResult(bool /*applied*/) {}
    // The last audio mute command failed, and none has worked since.
    virtual bool MuteFailed() const { return false; }
};

} // namespace nkmidi
