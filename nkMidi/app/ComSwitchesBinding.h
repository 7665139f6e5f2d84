// The COM port switches of the running program: the platform's serial ports, its opening error
// dialog and its audio mute, with the main window as their host.
#pragma once

#include "app/CnkMidiDlg.h"
#include "switches/AudioMute.h"
#include "switches/ComSwitchOperations.h"
#include "switches/ComSwitches.h"

namespace nkmidi {

class ComSwitchesBinding : public ComSwitches {
public:
    // ports, prompt and audio must outlive the binding.
    ComSwitchesBinding(CnkMidiDlg& hub, SerialPortService& ports, ComPortErrorPrompt& prompt,
                       AudioMute& audio);
    ~ComSwitchesBinding() override;

    void StartComSwitchesAtStartup() override;
    void RestartComSwitchesForSettings() override;
    void StopComSwitches() override { operations_.StopComSwitches(); }
    void OnComSwitchChange(SwitchEvent event) override { operations_.OnComSwitchChange(event); }
    void OnComPortLost() override { operations_.OnComPortLost(); }
    bool RescanComSwitches() override { return operations_.RescanComSwitches(hub_.Poster()); }

    ComSwitchOperations& Operations() { return operations_; }

private:
    CnkMidiDlg& hub_;
    ComSwitchOperations operations_;
};

} // namespace nkmidi
