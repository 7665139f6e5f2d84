#include "switches/ComSwitchOperations.h"

#include "res/Strings.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace nkmidi {

namespace {

// The order must follow ComLine: CTS, DCD, DSR, RI.
std::array<std::int32_t, kComLineCount> EnabledLines(const ComSettings& com) {
    return {com.Cts, com.Dcd, com.Dsr, com.Ri};
}

bool MuteFlag(const ComSettings& com, int line) {
    const std::array<bool, kComLineCount> mutes = {com.CtsMute, com.DcdMute, com.DsrMute,
                                                   com.RiMute};
    return mutes[static_cast<std::size_t>(line)];
}

// A switch of these settings mutes the audio. (The settings dialog clears the mark of a line
// that is not ticked.)
bool AnySwitchMutes(const Settings& settings) {
    const ComSettings& com = settings.Com;
    return settings.ComEnable && !com.ComPort.empty() &&
           (com.CtsMute || com.DcdMute || com.DsrMute || com.RiMute);
}

} // namespace

ComStartResult ApplyComStartResult(DeviceHost& host, ComStartResult result) {
    if (DisablesSwitches(result)) {
        host.LiveSettings().ComEnable = false;
    }
    if (result == ComStartResult::DisabledPermanently) {
        host.SaveSettings();
    }
    return result;
}

ComSwitchOperations::ComSwitchOperations(DeviceHost& host, MessagePoster& window,
                                         SerialPortService& ports, ComPortErrorPrompt& prompt,
                                         AudioMute& audio, ComSleeper& openRetryWait,
                                         ComSleeper& pollWait)
    : host_(host), forwarder_(host.Forwarder()), window_(window), ports_(ports), prompt_(prompt),
      audio_(audio), openRetryWait_(openRetryWait), pollWait_(pollWait) {}

// The polling thread uses the monitor and pollWait_, so it must have ended before the members are
// destroyed.
ComSwitchOperations::~ComSwitchOperations() {
    StopComSwitches();
}

const ComPortList& ComSwitchOperations::EnumerateComPorts() {
    portList_ = BuildComPortList(ports_.ListComNumbers());
    return portList_;
}

bool ComSwitchOperations::IsComPortPresent() {
    EnumerateComPorts();
    const std::string& port = host_.LiveSettings().Com.ComPort;
    return !port.empty() && std::find(portList_.begin(), portList_.end(), port) != portList_.end();
}

bool ComSwitchOperations::OpenComSwitches() {
    if (!monitor_) {
        return false;
    }
    ComSwitchMonitor& monitor = *monitor_;
    if (monitor.IsOpen == 1) {
        return true;
    }
    monitor.Window = &window_;

    const ComSettings& com = host_.LiveSettings().Com;
    SerialOpenResult opened;
    for (int attempt = 0; attempt < kComOpenAttempts; ++attempt) {
        opened = ports_.Open(com.ComPort, com.RtsOn, com.DtrOn);
        if (opened.Status != SerialOpenStatus::OpenFailed) {
            break;
        }
        openRetryWait_.Sleep(kComOpenRetryWait);
    }
    lastOpenStatus_ = opened.Status;
    // ENOENT, and the same number for a file that Windows does not find.
    lastOpenMissing_ =
        opened.Status == SerialOpenStatus::OpenFailed && opened.SystemError == ENOENT;
    if (opened.Status != SerialOpenStatus::Opened || !opened.Port) {
        return false;
    }

    monitor.PortHandle = std::move(opened.Port);
    monitor.StopRequested.exchange(0);
    monitor.LineEnabled = EnabledLines(com);
    // Without a ticked line the port is held only for its output levels, and read only while
    // the monitor shows its lamps.
    if (AnyLineEnabled() || watchLines_) {
        StartPolling();
    }
    monitor.IsOpen = 1;
    return true;
}

bool ComSwitchOperations::AnyLineEnabled() const {
    return monitor_ && std::any_of(monitor_->LineEnabled.begin(), monitor_->LineEnabled.end(),
                                   [](std::int32_t enabled) { return enabled != 0; });
}

void ComSwitchOperations::StartPolling() {
    try {
        monitor_->ThreadHandle =
            std::thread(ComPollThread, std::ref(*monitor_), std::ref(pollWait_));
    } catch (const std::system_error&) {
        // Like a failed thread creation on Windows: the port stays open for its outputs.
    }
}

void ComSwitchOperations::StopPolling() {
    monitor_->StopRequested.exchange(1);
    if (monitor_->ThreadHandle.joinable()) {
        monitor_->ThreadHandle.join();
    }
    monitor_->StopRequested.exchange(0);
    monitor_->StatusRead.store(0);
}

void ComSwitchOperations::WatchLines(bool on) {
    watchLines_ = on;
    if (!monitor_ || monitor_->IsOpen != 1 || AnyLineEnabled() || monitor_->PortLost.load() != 0) {
        return;
    }
    const bool polling = monitor_->ThreadHandle.joinable();
    if (on && !polling) {
        StartPolling();
    } else if (!on && polling) {
        StopPolling();
    }
}

std::optional<ComLineStates> ComSwitchOperations::TakeLineStates() {
    if (!monitor_ || monitor_->PortLost.load() != 0 ||
        monitor_->StatusRead.load(std::memory_order_acquire) == 0) {
        return std::nullopt;
    }
    const std::uint32_t on = monitor_->LineStatus.load(std::memory_order_relaxed) |
                             monitor_->LinesSeenOn.exchange(0, std::memory_order_relaxed);
    ComLineStates lines{};
    for (int line = 0; line < kComLineCount; ++line) {
        lines[static_cast<std::size_t>(line)] = (on & kComLineMask[line]) != 0;
    }
    return lines;
}

ComStartResult ComSwitchOperations::StartComSwitches(bool mayAsk) {
    if (monitor_) {
        StopComSwitches();
    }
    if (host_.LiveSettings().Com.ComPort.empty()) {
        return ComStartResult::Started;
    }
    startTried_ = true;
    monitor_ = std::make_unique<ComSwitchMonitor>();
    const std::uint64_t generation = ++monitorGeneration_;

    for (;;) {
        if (OpenComSwitches()) {
            toldNoModemLines_.clear();
            portLost_ = false;
            return ComStartResult::Started;
        }
        if (!mayAsk) {
            StopComSwitches();
            return ComStartResult::NotOpened;
        }

        ++askingUser_;
        const ComPortErrorChoice choice = prompt_.AskComPortError(host_.LiveSettings().Com.ComPort);
        --askingUser_;
        // The dialog's modal loop runs the main window's messages and timers: an exit or a
        // new start may have deleted this monitor meanwhile. Then it is no longer ours to
        // open or to stop, and the choice no longer applies to it.
        if (monitorGeneration_ != generation) {
            return ComStartResult::NotOpened;
        }

        switch (choice) {
        case ComPortErrorRetry:
            continue;
        case ComPortErrorAbandoned:
            StopComSwitches();
            return ComStartResult::NotOpened;
        case ComPortErrorDisableForSession:
            StopComSwitches();
            host_.LiveSettings().Com.ComPort.clear();
            return ComStartResult::DisabledForSession;
        case ComPortErrorDisablePermanently:
        default:
            StopComSwitches();
            return ComStartResult::DisabledPermanently;
        }
    }
}

void ComSwitchOperations::StopComSwitches() {
    if (!monitor_) {
        return;
    }
    StopPolling();
    ComSwitchMonitor& monitor = *monitor_;
    if (monitor.IsOpen == 1 && monitor.PortHandle) {
        monitor.PortHandle.reset();
        monitor.IsOpen = 0;
    }
    monitor_.reset();
    ++monitorGeneration_;
}

// The callers: start-up, the settings dialog's OK and Apply, the rescan.
void ComSwitchOperations::StartComSwitchesAtStartup() {
    if (!host_.LiveSettings().ComEnable) {
        StopComSwitches();
    } else if (IsComPortPresent()) {
        ApplyComStartResult(host_, StartComSwitches(true));
    } else {
        startTried_ = true;
        lastOpenMissing_ = true;
        host_.ShowBalloon(IdsComPortMissingAtStart, host_.LiveSettings().Com.ComPort,
                          BalloonKind::Warning);
    }
}

ComStartResult ComSwitchOperations::RestartComSwitchesForSettings() {
    if (!host_.LiveSettings().ComEnable) {
        StopComSwitches();
        return ComStartResult::Started;
    }
    return ApplyComStartResult(host_, StartComSwitches(true));
}

// Returns true just when the port is present but would not open for a reason other than missing
// modem lines, which have their own balloon.
bool ComSwitchOperations::RescanComSwitches() {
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
        if (StartComSwitches(false) != ComStartResult::Started) {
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

// Switch events and the loss of the port, as the main window receives them.
void ComSwitchOperations::OnComSwitchChange(SwitchEvent event) {
    // A change may still be queued after its monitor was deleted, and is dropped when there is
    // none. The range check keeps the line a valid index for pressed_ and the mute table.
    if (monitor_ && event.Line >= 0 && event.Line < kComLineCount) {
        SendSwitchEvent(event);
    }
}

void ComSwitchOperations::OnComPortLost() {
    // PortLost belongs to the current monitor, so a message left over from an earlier one is
    // ignored after a restart.
    if (monitor_ && monitor_->PortLost.load() == 1) {
        HandleComPortLoss();
    }
}

void ComSwitchOperations::SendSwitchEvent(SwitchEvent event) {
    pressed_.at(static_cast<std::size_t>(event.Line)) = event.Pressed;

    const Settings& settings = host_.LiveSettings();
    forwarder_.ForwardSwitchEvent(settings.Com.ComPort, event.Line, event.Pressed);

    // Down and up each clear a mute, so the audio is muted after a press and not after a
    // release, whatever its state was before.
    if (MuteFlag(settings.Com, event.Line)) {
        // A command that could not even be queued fails at once; the others are answered later.
        bool queued = audio_.Execute(AudioCommand::VolumeDown);
        queued = audio_.Execute(AudioCommand::VolumeUp) && queued;
        if (event.Pressed) {
            queued = audio_.Execute(AudioCommand::VolumeMute) && queued;
        }
        if (!queued) {
            OnMuteResult(false);
        }
    }
}

void ComSwitchOperations::HandleComPortLoss() {
    const std::string portName = host_.LiveSettings().Com.ComPort;
    const bool noModemLines = monitor_ && monitor_->NoModemLines.load() == 1;
    StopComSwitches();
    for (int line = 0; line < kComLineCount; ++line) {
        if (pressed_.at(static_cast<std::size_t>(line))) {
            SendSwitchEvent({line, false});
        }
    }
    if (noModemLines) {
        TellNoModemLines(portName);
    } else {
        portLost_ = true;
        host_.ShowBalloon(IdsComPortLost, portName, BalloonKind::Warning);
    }
}

ComPortProblem ComSwitchOperations::PortProblem() const {
    const Settings& settings = host_.LiveSettings();
    if (!startTried_ || !settings.ComEnable || settings.Com.ComPort.empty() || ComPortOpen()) {
        return ComPortProblem::None;
    }
    if (portLost_) {
        return ComPortProblem::Lost;
    }
    if (lastOpenMissing_) {
        return ComPortProblem::Missing;
    }
    return lastOpenStatus_ == SerialOpenStatus::NoModemLines ? ComPortProblem::NoModemLines
                                                             : ComPortProblem::Refused;
}

void ComSwitchOperations::OnMuteResult(bool applied) {
    if (applied == !muteFailed_) {
        return;
    }
    muteFailed_ = !applied;
    if (muteFailed_) {
        host_.ShowBalloon(IdsMuteFailed, {}, BalloonKind::Warning);
    } else {
        host_.ShowBalloon(IdsMuteWorks, {}, BalloonKind::Information);
    }
}

bool ComSwitchOperations::MuteFailed() const {
    return muteFailed_ && AnySwitchMutes(host_.LiveSettings());
}

void ComSwitchOperations::TellNoModemLines(const std::string& portName) {
    // Remembered by port name, so that repeated rescans of the same port show the balloon once.
    if (toldNoModemLines_ == portName) {
        return;
    }
    toldNoModemLines_ = portName;
    host_.ShowBalloon(IdsComPortNoModemLinesBalloon, ports_.PortLabel(portName),
                      BalloonKind::Warning);
}

} // namespace nkmidi
