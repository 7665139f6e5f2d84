#include "switches/ComSwitchOperations.h"

#include "res/Strings.h"

namespace nkmidi {

void ComSwitchOperations::StartComSwitchesAtStartup(MessagePoster& window) {
    if (!host_.LiveSettings().ComEnable) {
        StopComSwitches();
    } else if (IsComPortPresent()) {
        ApplyStartResult(StartComSwitches(window, true));
    } else {
        host_.ShowBalloon(IdsComPortMissingAtStart, host_.LiveSettings().Com.ComPort,
                          BalloonKind::Warning);
    }
}

ComStartResult ComSwitchOperations::RestartComSwitchesForSettings(MessagePoster& window) {
    if (!host_.LiveSettings().ComEnable) {
        StopComSwitches();
        return ComStartResult::Started;
    }
    return ApplyStartResult(StartComSwitches(window, true));
}

ComStartResult ComSwitchOperations::ApplyStartResult(ComStartResult result) {
    if (result == ComStartResult::DisabledForSession ||
        result == ComStartResult::DisabledPermanently) {
        host_.LiveSettings().ComEnable = false;
    }
    if (result == ComStartResult::DisabledPermanently) {
        host_.SaveSettings();
    }
    return result;
}

bool ComSwitchOperations::RescanComSwitches(MessagePoster& window) {
    const Settings& settings = host_.LiveSettings();
    if (!settings.ComEnable || !host_.SettingsReady()) {
        return false;
    }
    // While the error dialog asks about the port, the start routine that shows it owns the
    // monitor; a loss found now would delete that monitor under it, and the port, never
    // opened, was not lost. The user's choice settles the port instead.
    if (IsAskingUser()) {
        return false;
    }
    const bool present = IsComPortPresent();
    if (!present) {
        toldNoModemLines_.clear();
    }
    if (monitor_ && !present) {
        HandleComPortLoss();
    } else if (!monitor_ && present) {
        if (StartComSwitches(window, false) != ComStartResult::Started) {
            if (lastOpenStatus_ != SerialOpenStatus::NoModemLines) {
                return true;
            }
            TellNoModemLines(settings.Com.ComPort);
            return false;
        }
        host_.ShowBalloon(IdsComPortBack, settings.Com.ComPort, BalloonKind::Information);
    }
    return false;
}

} // namespace nkmidi
