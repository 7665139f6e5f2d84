// The COM port switches of the running program: the platform's serial ports, its opening error
// dialog and its audio commands, with the main window as their host.
#pragma once

#include "app/CnkMidiDlg.h"
#include "switches/ComSwitchHost.h"
#include "switches/ComSwitchOperations.h"
#include "switches/ComSwitches.h"

#include <functional>

namespace nkmidi {

// Carries out one system audio command of a line marked "Mute audio".
using AudioCommandSink = std::function<void(AudioCommand)>;

class ComSwitchesBinding : public ComSwitches, private ComSwitchHost {
public:
    // ports, prompt and the sink's target must outlive the binding.
    ComSwitchesBinding(CnkMidiDlg& hub, SerialPortService& ports, ComPortErrorPrompt& prompt,
                       AudioCommandSink audio);
    ~ComSwitchesBinding() override;

    void StartComSwitchesAtStartup() override;
    void RestartComSwitchesForSettings() override;
    void StopComSwitches() override { operations_.StopComSwitches(); }
    void OnComSwitchChange(int line, bool pressed) override;
    void OnComPortLost() override { operations_.OnComPortLost(); }
    bool RescanComSwitches() override { return operations_.RescanComSwitches(hub_.Handle()); }

    ComSwitchOperations& Operations() { return operations_; }

protected:
    CnkMidiDlg& Hub() { return hub_; }

private:
    // ComSwitchHost
    Settings& LiveSettings() override { return hub_.LiveSettings(); }
    bool SettingsReady() const override { return hub_.SettingsReady(); }
    void SaveSettings() override { hub_.SaveSettings(); }
    bool SwitchPressed(int line) const override { return hub_.SwitchPressed.at(line); }
    void SetSwitchPressed(int line, bool pressed) override {
        hub_.SwitchPressed.at(line) = pressed;
    }
    void SetLastCommandText(const std::string& text) override { hub_.SetLastCommandText(text); }
    void PostToSettingsDialog(unsigned message, std::uintptr_t wParam,
                              std::intptr_t lParam) override {
        hub_.PostToSettingsDialog(message, wParam, lParam);
    }
    void SignalActivity() override { hub_.SignalActivity(); }
    void SendToNetwork(const std::string& message) override { hub_.SendToNetwork(message); }
    void SendAudioCommand(AudioCommand command) override { audio_(command); }
    void ShowBalloon(int stringId, std::string_view text, BalloonKind kind) override {
        hub_.ShowBalloon(stringId, text, kind);
    }

    CnkMidiDlg& hub_;
    AudioCommandSink audio_;
    ComSwitchOperations operations_;
};

} // namespace nkmidi
