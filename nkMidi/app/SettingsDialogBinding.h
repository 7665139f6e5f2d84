// The settings dialog of the running program on a desktop: the platform's dialog with the main
// window as its host, the MIDI device slots and the serial ports as the dialog shows them.
#pragma once

#include "app/CnkMidiDlg.h"
#include "app/ComSwitchesBinding.h"
#include "app/MidiDevicesBinding.h"
#include "settings/SettingsDialogHost.h"
#include "settings/SettingsDialogRunner.h"

#include <functional>
#include <memory>

namespace nkmidi {

// Makes the platform's dialog for the binding's host, device slots and serial ports.
using SettingsDialogFactory = std::function<std::unique_ptr<SettingsDialogRunner>(
    SettingsDialogHost&, MidiDeviceSlotSource&, ComPortSource&)>;

class SettingsDialogBinding : public SettingsDialogRunner,
                              private SettingsDialogHost,
                              private MidiDeviceSlotSource,
                              private ComPortSource {
public:
    SettingsDialogBinding(CnkMidiDlg& hub, MidiDevicesBinding& midi, ComSwitchesBinding& com,
                          const SettingsDialogFactory& makeDialog);
    ~SettingsDialogBinding() override;

    bool RunModal(SettingsDialogValues& values) override { return dialog_->RunModal(values); }
    void BringToForeground() override { dialog_->BringToForeground(); }

private:
    // SettingsDialogHost
    Settings& LiveSettings() override { return hub_.LiveSettings(); }
    bool SettingsReady() const override { return hub_.SettingsReady(); }
    void SetSettingsReady() override { hub_.SetSettingsReady(); }
    void SetSettingsDialogWindow(WindowHandle window) override {
        hub_.SettingsDialogWindow = window;
    }
    const std::string& LastCommandText() const override { return hub_.LastCommandText(); }
    void RestartNetwork() override { hub_.RestartNetworkWithLiveSettings(); }
    void ApplyMidiSelection() override {
        Settings& live = hub_.LiveSettings();
        midi_.ApplyMidiSelection(live.Devices, live.DeviceNames);
    }
    void StopComSwitches() override { com_.StopComSwitches(); }
    ComStartResult StartComSwitches() override {
        return com_.Operations().StartComSwitches(hub_.Poster(), true);
    }
    void SaveSettings() override { hub_.SaveSettings(); }

    // MidiDeviceSlotSource
    DeviceSlotState DeviceSlot(int slot) const override;
    int AbsenceReason() const override { return midi_.Slots().AbsenceReason(); }
    // ComPortSource
    std::vector<std::string> EnumerateComPorts() override {
        return com_.Operations().EnumerateComPorts();
    }

    CnkMidiDlg& hub_;
    MidiDevicesBinding& midi_;
    ComSwitchesBinding& com_;
    std::unique_ptr<SettingsDialogRunner> dialog_;
};

} // namespace nkmidi
