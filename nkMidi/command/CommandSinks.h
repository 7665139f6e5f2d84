// Where the forwarder tells what each command did, besides the event record: the settings
// dialog while it is open, the tray icon's activity, and whoever shows whether commands go out.
// The main window implements them; everything here runs on its thread.
#pragma once

#include <cstdint>

namespace nkmidi {

class SettingsDialogPost {
public:
    virtual ~SettingsDialogPost() = default;
    // Posts the message to the settings dialog if it is open; else nothing.
    virtual void PostToSettingsDialog(unsigned message, std::uintptr_t wParam,
                                      std::intptr_t lParam) = 0;
};

class ActivitySignal {
public:
    virtual ~ActivitySignal() = default;
    // Keeps the tray icon turning until 5 seconds after the last event.
    virtual void SignalActivity() = 0;
};

class SendingStateListener {
public:
    virtual ~SendingStateListener() = default;
    // Commands stopped or started again reaching the network (the forwarder's SendingProblem
    // says why not); told once per change, never for every command.
    virtual void SendingChanged() = 0;
    // While commands do not reach the network, the link watch or the route look-up gave another
    // reason for it (ProblemText): no new outage, but what shows the reason shows the new one.
    virtual void SendingReasonChanged() {}
};

} // namespace nkmidi
