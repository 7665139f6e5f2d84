// The COM port switches of the running program on Linux: the serial ports with the pins of
// the ini file's [ComPaths] section, the opening error dialog (or, headless, the choice that
// changes no stored setting), the PulseAudio mute, and the main window as their host. Serial
// device nodes that come and go are the main window's device-change trigger.
#pragma once

#include "app/CnkMidiDlg.h"
#include "app/MainWindowServices.h"
#include "app/linux/DeviceNodeWatcher.h"
#include "switches/ComPathPins.h"
#include "switches/ComSwitchHost.h"
#include "switches/ComSwitchOperations.h"
#include "switches/linux/LinuxSerialPorts.h"
#include "switches/linux/PulseAudioMute.h"

#include <memory>

namespace nkmidi {

class ComSwitchesBinding : public ComSwitches, private ComSwitchHost, private ComPathPins {
public:
    // calls and folders stand in for the system's in tests.
    ComSwitchesBinding(CnkMidiDlg& hub, bool headless,
                       const SerialSystemCalls& calls = SystemSerialCalls(),
                       DeviceNodeFolders folders = {});
    ~ComSwitchesBinding() override;

    void StartComSwitchesAtStartup() override;
    void RestartComSwitchesForSettings() override;
    void StopComSwitches() override { operations_.StopComSwitches(); }
    void OnComSwitchChange(int line, bool pressed) override;
    void OnComPortLost() override { operations_.OnComPortLost(); }
    bool RescanComSwitches() override { return operations_.RescanComSwitches(hub_.Handle()); }

    ComSwitchOperations& Operations() { return operations_; }

private:
    // ComSwitchHost
    Settings& LiveSettings() override { return hub_.LiveSettings(); }
    bool SettingsReady() const override { return hub_.SettingsReady(); }
    void SaveSettings() override { hub_.SaveSettings(); }
    bool SwitchPressed(int line) const override { return hub_.SwitchPressed.at(line); }
    void SetSwitchPressed(int line, bool pressed) override {
        hub_.SwitchPressed.at(line) = pressed;
    }
    void SetLastCommandText(const std::string& text) override;
    void PostToSettingsDialog(unsigned message, std::uintptr_t wParam,
                              std::intptr_t lParam) override {
        hub_.PostToSettingsDialog(message, wParam, lParam);
    }
    void SignalActivity() override { hub_.SignalActivity(); }
    void SendToNetwork(const std::string& message) override;
    void SendAudioCommand(AudioCommand command) override { mute_.Execute(command); }
    void ShowBalloon(int stringId, std::string_view text, BalloonKind kind) override {
        hub_.ShowBalloon(stringId, text, kind);
    }

    // ComPathPins
    std::vector<ComPathPin> ReadComPathPins() const override;

    // What the user can do about the last port that would not open: joining the device's
    // group when the system refused permission; empty otherwise.
    std::string OpenFailureHint() const;

    CnkMidiDlg& hub_;
    std::unique_ptr<ComPortErrorPrompt> prompt_;
    LinuxSerialPorts ports_;
    PulseAudioMute mute_;
    ComSwitchOperations operations_;
    DeviceNodeWatcher nodeWatcher_;
};

} // namespace nkmidi
