/*
 * Turns reported line changes into commands and deals with the loss of the port. Both message
 * handlers end in SendSwitchEvent, which records the line's state, forwards the command and works
 * the audio mute. The loss path relies on that record to release the lines still down.
 */
#include "switches/ComSwitchOperations.h"

#include "command/CommandComposer.h"
#include "command/ForwardCommand.h"
#include "res/Strings.h"

namespace nkmidi {

namespace {

bool MuteFlag(const ComSettings& com, int line) {
    const std::array<bool, kComLineCount> mutes = {com.CtsMute, com.DcdMute, com.DsrMute,
                                                   com.RiMute};
    return mutes[static_cast<std::size_t>(line)];
}

} // namespace

void ComSwitchOperations::OnComSwitchChange(SwitchEvent event) {
    if (monitor_ && event.Line >= 0 && event.Line < kComLineCount) {
        SendSwitchEvent(event);
    }
}

void ComSwitchOperations::OnComPortLost() {
    // The flag belongs to the current monitor, so a message 1045 left over from an earlier monitor
    // does not stop one whose port still works.
    if (monitor_ && monitor_->PortLost.load() == 1) {
        HandleComPortLoss();
    }
}

void ComSwitchOperations::SendSwitchEvent(SwitchEvent event) {
    // The state is kept even after the monitor is gone, and at() throws for a line outside the
    // array.
    pressed_.at(static_cast<std::size_t>(event.Line)) = event.Pressed;

    const Settings& settings = host_.LiveSettings();
    const int device = settings.Com.ComDevice;
    ForwardCommand(host_,
                   ComposeCommandText(settings.TextCmd, device, kSwitchCommandStatus, event.Line,
                                      event.Pressed ? kSwitchPressedValue : 0),
                   device, SwitchLamp{event.Line, event.Pressed});

    // Down and up each clear a mute, so the audio is muted after a press and not after a
    // release, whatever its state was before.
    if (MuteFlag(settings.Com, event.Line)) {
        audio_.Execute(AudioCommand::VolumeDown);
        audio_.Execute(AudioCommand::VolumeUp);
        if (event.Pressed) {
            audio_.Execute(AudioCommand::VolumeMute);
        }
    }
}

void ComSwitchOperations::HandleComPortLoss() {
    const std::string portName = host_.LiveSettings().Com.ComPort;
    // Read before StopComSwitches, which deletes the monitor that holds the flag.
    const bool noModemLines = monitor_ && monitor_->NoModemLines.load() == 1;
    StopComSwitches();
    for (int line = 0; line < kComLineCount; ++line) {
        if (pressed_.at(static_cast<std::size_t>(line))) {
            // Called directly, because OnComSwitchChange drops events once no monitor exists.
            // Sending the release also clears the entry in pressed_, so a later loss does not
            // release the line again.
            SendSwitchEvent({line, false});
        }
    }
    if (noModemLines) {
        TellNoModemLines(portName);
    } else {
        host_.ShowBalloon(IdsComPortLost, portName, BalloonKind::Warning);
    }
}

void ComSwitchOperations::TellNoModemLines(const std::string& portName) {
    if (toldNoModemLines_ == portName) {
        return;
    }
    toldNoModemLines_ = portName;
    host_.ShowBalloon(IdsComPortNoModemLinesBalloon, ports_.PortLabel(portName),
                      BalloonKind::Warning);
}

} // namespace nkmidi
