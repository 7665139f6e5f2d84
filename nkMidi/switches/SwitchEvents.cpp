#include "switches/ComSwitchOperations.h"

#include "base/WindowMessages.h"
#include "command/CommandComposer.h"
#include "res/Strings.h"

namespace nkmidi {

namespace {

bool MuteFlag(const ComSettings& com, int line) {
    const std::array<bool, kComLineCount> mutes = {com.CtsMute, com.DcdMute, com.DsrMute,
                                                   com.RiMute};
    return mutes[static_cast<std::size_t>(line)];
}

} // namespace

std::intptr_t ComSwitchOperations::OnComSwitchChange(std::uintptr_t line, std::intptr_t state) {
    if (monitor_ && line < static_cast<std::uintptr_t>(kComLineCount)) {
        SendSwitchEvent(static_cast<int>(line), state != 0);
    }
    return 0;
}

std::intptr_t ComSwitchOperations::OnComPortLost() {
    if (monitor_ && monitor_->PortLost.load() == 1) {
        HandleComPortLoss();
    }
    return 0;
}

void ComSwitchOperations::SendSwitchEvent(int line, bool pressed) {
    host_.SetSwitchPressed(line, pressed);

    const Settings& settings = host_.LiveSettings();
    const int device = settings.Com.ComDevice;
    const std::string commandText = ComposeCommandText(
        settings.TextCmd, device, kSwitchCommandStatus, line, pressed ? kSwitchPressedValue : 0);
    host_.SetLastCommandText(commandText);
    host_.PostToSettingsDialog(MsgCommandTextChanged, 0, device);
    host_.PostToSettingsDialog(MsgSwitchLamp, static_cast<std::uintptr_t>(line), pressed ? 1 : 0);
    host_.SignalActivity();
    host_.SendToNetwork(
        ComposeRemoteMessage(settings.ApplicationId, settings.Destination, commandText));

    // Down and up each clear a mute, so the audio is muted after a press and not after a
    // release, whatever its state was before.
    if (MuteFlag(settings.Com, line)) {
        host_.SendAudioCommand(AudioCommand::VolumeDown);
        host_.SendAudioCommand(AudioCommand::VolumeUp);
        if (pressed) {
            host_.SendAudioCommand(AudioCommand::VolumeMute);
        }
    }
}

void ComSwitchOperations::HandleComPortLoss() {
    const std::string portName = host_.LiveSettings().Com.ComPort;
    StopComSwitches();
    for (int line = 0; line < kComLineCount; ++line) {
        if (host_.SwitchPressed(line)) {
            SendSwitchEvent(line, false);
        }
    }
    host_.ShowBalloon(IdsComPortLost, portName, BalloonKind::Warning);
}

} // namespace nkmidi
