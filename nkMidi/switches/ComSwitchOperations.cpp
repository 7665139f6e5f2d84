#include "switches/ComSwitchOperations.h"

#include <algorithm>
#include <system_error>

namespace nkmidi {

namespace {

std::array<std::int32_t, kComLineCount> EnabledLines(const ComSettings& com) {
    return {com.Cts, com.Dcd, com.Dsr, com.Ri};
}

} // namespace

ComSwitchOperations::ComSwitchOperations(ComSwitchHost& host, SerialPortService& ports,
                                         ComPortErrorPrompt& prompt, AudioMute& audio,
                                         ComSleeper& openRetryWait, ComSleeper& pollWait)
    : host_(host), ports_(ports), prompt_(prompt), audio_(audio), openRetryWait_(openRetryWait),
      pollWait_(pollWait) {}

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

bool ComSwitchOperations::OpenComSwitches(MessagePoster& window) {
    if (!monitor_) {
        return false;
    }
    ComSwitchMonitor& monitor = *monitor_;
    if (monitor.IsOpen == 1) {
        return true;
    }
    monitor.Window = &window;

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
    if (opened.Status != SerialOpenStatus::Opened || !opened.Port) {
        return false;
    }

    monitor.PortHandle = std::move(opened.Port);
    monitor.StopRequested.exchange(0);
    monitor.LineEnabled = EnabledLines(com);
    const bool anyLineEnabled = std::any_of(monitor.LineEnabled.begin(), monitor.LineEnabled.end(),
                                            [](std::int32_t enabled) { return enabled != 0; });
    if (anyLineEnabled) {
        try {
            monitor.ThreadHandle =
                std::thread(ComPollThread, std::ref(monitor), std::ref(pollWait_));
        } catch (const std::system_error&) {
            // Like a failed thread creation on Windows: the port stays open for its outputs.
        }
    }
    monitor.IsOpen = 1;
    return true;
}

ComStartResult ComSwitchOperations::StartComSwitches(MessagePoster& window, bool mayAsk) {
    if (monitor_) {
        StopComSwitches();
    }
    if (host_.LiveSettings().Com.ComPort.empty()) {
        return ComStartResult::Started;
    }
    monitor_ = std::make_unique<ComSwitchMonitor>();
    const std::uint64_t generation = ++monitorGeneration_;

    for (;;) {
        if (OpenComSwitches(window)) {
            toldNoModemLines_.clear();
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
    ComSwitchMonitor& monitor = *monitor_;
    monitor.StopRequested.exchange(1);
    if (monitor.ThreadHandle.joinable()) {
        monitor.ThreadHandle.join();
    }
    if (monitor.IsOpen == 1 && monitor.PortHandle) {
        monitor.PortHandle.reset();
        monitor.IsOpen = 0;
    }
    monitor_.reset();
    ++monitorGeneration_;
}

} // namespace nkmidi
