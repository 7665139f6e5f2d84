// The COM-port switches of the main window: the port list, the monitor's start and stop, the
// switch events, the loss of the port and the COM side of the main window's callers. All of it
// runs on the main window's thread; only ComPollThread runs on a thread of its own. The main
// window drives it as its ComSwitches and the settings dialog lists the ports through it.
#pragma once

#include "base/MessagePoster.h"
#include "command/DeviceHost.h"
#include "switches/AudioMute.h"
#include "switches/ComLines.h"
#include "switches/ComPortErrorPrompt.h"
#include "switches/ComPortNames.h"
#include "switches/ComPortSource.h"
#include "switches/ComSleeper.h"
#include "switches/ComSwitchMonitor.h"
#include "switches/ComSwitches.h"
#include "switches/SerialPortService.h"
#include "switches/SwitchEvent.h"

#include <array>
#include <cstdint>
#include <memory>

namespace nkmidi {

inline constexpr int kComOpenAttempts = 3;
inline constexpr std::chrono::milliseconds kComOpenRetryWait{100};

class ComSwitchOperations final : public ComSwitches, public ComPortSource {
public:
    // window receives messages 1044 and 1045 from the polling thread.
    ComSwitchOperations(DeviceHost& host, MessagePoster& window, SerialPortService& ports,
                        ComPortErrorPrompt& prompt, AudioMute& audio,
                        ComSleeper& openRetryWait = SystemSleeper(),
                        ComSleeper& pollWait = SystemSleeper());
    // Stops the monitor.
    ~ComSwitchOperations() override;
    ComSwitchOperations(const ComSwitchOperations&) = delete;
    ComSwitchOperations& operator=(const ComSwitchOperations&) = delete;

    // Lists the ports afresh into ComPortList.
    const ComPortList& EnumerateComPorts() override;
    std::string PortLabel(const std::string& name) const override { return ports_.PortLabel(name); }
    const ComPortList& PortList() const { return portList_; }
    // Enumerates and looks for ComPort exactly (case-sensitive); an empty ComPort is never
    // present.
    bool IsComPortPresent();

    // Opens ComPort into the existing monitor: three attempts 100 ms apart, then the lines and
    // the polling thread when a line is enabled. True at once for a monitor already open.
    bool OpenComSwitches();
    // Stops any monitor, then creates and opens a new one; on failure asks the user when
    // mayAsk, else gives NotOpened. For every result but Started no monitor exists after it.
    ComStartResult StartComSwitches(bool mayAsk) override;
    // Stops and joins the thread, closes the port, deletes the monitor. Sends nothing.
    void StopComSwitches() override;

    // Handlers of message 1044 (a switch event) and of message 1045; both act only while a
    // monitor exists.
    void OnComSwitchChange(SwitchEvent event) override;
    void OnComPortLost() override;
    // One switch change as a command, with its side effects and the audio mute.
    void SendSwitchEvent(SwitchEvent event);
    // Stops the monitor, releases the pressed lines in line order and shows balloon 124, or,
    // when the port gave up because it has no modem-status lines, the balloon that says so.
    void HandleComPortLoss();

    // The COM side of the main window's callers.
    // Initialisation with valid settings: start when the port is present, else balloon 123.
    void StartComSwitchesAtStartup() override;
    // Settings OK and Apply: start (asking) when ComEnable, else stop.
    ComStartResult RestartComSwitchesForSettings() override;
    // The hot-plug rescan: a port gone while a monitor exists is lost; a port back while none
    // exists is started (balloon 125). True when the rescan should be tried again; a port
    // without modem-status lines is told once instead, since trying again cannot help.
    bool RescanComSwitches() override;

    void WatchLines(bool on) override;
    std::optional<ComLineStates> TakeLineStates() override;

    const ComSwitchMonitor* Monitor() const { return monitor_.get(); }
    bool ComPortOpen() const override { return monitor_ != nullptr; }
    // Lost after it went away while open (until it opens again), else why the last start
    // failed: missing, without modem-status lines, or refused.
    ComPortProblem PortProblem() const override;
    // A failure is told once by a balloon, and so is the first success after it.
    void OnMuteResult(bool applied) override;
    // Only while a switch of the live settings mutes: one that mutes no more cannot mend it.
    bool MuteFailed() const override;
    // The last reported state of the line; stopping the switches leaves it alone.
    bool SwitchPressed(int line) const { return pressed_.at(static_cast<std::size_t>(line)); }
    // True while StartComSwitches waits for the user's choice in the error dialog.
    bool IsAskingUser() const { return askingUser_ > 0; }

private:
    void TellNoModemLines(const std::string& portName);
    // Starts the polling thread on the open monitor; a failure leaves the port open for its
    // outputs, as a failed thread creation does on Windows.
    void StartPolling();
    // Ends the polling thread of a monitor that stays open.
    void StopPolling();
    bool AnyLineEnabled() const;

    DeviceHost& host_;
    CommandForwarder& forwarder_;
    MessagePoster& window_;
    SerialPortService& ports_;
    ComPortErrorPrompt& prompt_;
    AudioMute& audio_;
    ComSleeper& openRetryWait_;
    ComSleeper& pollWait_;
    ComPortList portList_;
    std::unique_ptr<ComSwitchMonitor> monitor_;
    // Counts every creation and deletion of a monitor, so that a start that waited for the
    // user can tell whether the monitor it made is still the program's.
    std::uint64_t monitorGeneration_ = 0;
    int askingUser_ = 0;
    // How the last open of the port ended.
    SerialOpenStatus lastOpenStatus_ = SerialOpenStatus::Opened;
    // The port for which "has no modem-status lines" was told, so that it is told once until
    // the port opens or is gone.
    std::string toldNoModemLines_;
    // The port went away while it was open, and has not been opened since.
    bool portLost_ = false;
    // A start was tried: until then a port that is not read is no problem yet.
    bool startTried_ = false;
    // The last open failed because the port is not there.
    bool lastOpenMissing_ = false;
    bool muteFailed_ = false;
    std::array<bool, kComLineCount> pressed_{};
    bool watchLines_ = false;
};

} // namespace nkmidi
