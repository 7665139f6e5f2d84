// Apply and OK take the settings dialog's copy over the same way: for every key of the ini name
// table that the dialog edits, a real main window that runs the real dialog logic saves the same
// file whether the change was applied and the dialog cancelled, or the dialog closed with OK, and
// the key's value in it is the changed one.
#include "MainWindowRig.h"
#include "SettingsDialogFakes.h"

#include "app/CnkMidiDlg.h"
#include "base/WindowMessages.h"
#include "config/IniNameTable.h"
#include "config/SettingsStore.h"
#include "res/ControlIds.h"
#include "settings/SettingsDialogRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace nkmidi {
namespace {

// The settings the file holds before the dialog opens: valid, the COM switches on with every
// line used and none muted, so that each key can be changed by one control.
Settings StartSettings() {
    Settings settings;
    settings.BroadcastAddress = "127.255.255.255";
    settings.Devices = {true, false, false, false, false};
    settings.DeviceNames[0] = "Pads";
    settings.ComEnable = true;
    settings.Com.ComPort = "COM3";
    settings.Com.Cts = settings.Com.Dcd = settings.Com.Dsr = settings.Com.Ri = true;
    return settings;
}

// One change made in the open dialog, by the key it must change in the file.
struct Change {
    IniId key;
    std::function<void(test::FakeSettingsView&, CSettingsDlg&)> make;
};

std::function<void(test::FakeSettingsView&, CSettingsDlg&)> Type(int control, std::string text) {
    return [control, text](test::FakeSettingsView& view, CSettingsDlg&) {
        view.controls[control].text = text;
    };
}

std::function<void(test::FakeSettingsView&, CSettingsDlg&)> Toggle(int control) {
    return [control](test::FakeSettingsView& view, CSettingsDlg& dialog) {
        view.controls[control].checked = !view.controls[control].checked;
        dialog.OnCommand(control);
    };
}

const std::vector<Change>& Changes() {
    static const std::vector<Change> kChanges = {
        {IniNetworkBroadcastAddress, Type(IdcBroadcastAddress, "127.0.0.255")},
        {IniNetworkPort, Type(IdcPort, "9000")},
        {IniNetworkApplicationId, Type(IdcApplicationId, "STAGE")},
        {IniRemoteCmdDestination, Type(IdcDestination, "Desk")},
        {IniMidiDevices, Toggle(IdcFirstDevice + 1)},
        {IniMidiFilterNoteOff, Toggle(IdcFilterNoteOff)},
        {IniMidiTextCmd, Type(IdcTextCmd, "PEDALS")},
        // Slot 2 shows a device with a name, which the file keeps for a selected slot.
        {IniMidiDeviceNames, Toggle(IdcFirstDevice + 2)},
        {IniComEnable, Toggle(IdcComEnable)},
        {IniComPort,
         [](test::FakeSettingsView& view, CSettingsDlg& dialog) {
             view.SelectListEntry(IdcComPort, 0);
             dialog.OnSelectionChanged(IdcComPort);
         }},
        {IniComDevice, Type(IdcComDevice, "12")},
        {IniComCts, Toggle(IdcCts)},
        {IniComCtsMute, Toggle(IdcCtsMute)},
        {IniComDcd, Toggle(IdcDcd)},
        {IniComDcdMute, Toggle(IdcDcdMute)},
        {IniComDsr, Toggle(IdcDsr)},
        {IniComDsrMute, Toggle(IdcDsrMute)},
        {IniComRi, Toggle(IdcRi)},
        {IniComRiMute, Toggle(IdcRiMute)},
        {IniComRtsOn, Toggle(IdcRtsOn)},
        {IniComDtrOn, Toggle(IdcDtrOn)},
    };
    return kChanges;
}

// The keys of the settings' sections that the dialog does not edit.
const std::set<int> kNotInTheDialog = {IniMidiApi};

// A main window over fakes whose settings dialog is the real dialog logic over a view kept in
// memory.
struct TakeOverRun : test::MainWindowRig {
    testing::FakeTarget target;
    testing::FakeMidi midi;
    testing::FakeCom com;
    test::FakeDeviceSlots slots;
    test::FakeComPorts ports;
    test::FakeNamePrompt prompt;
    std::unique_ptr<CnkMidiDlg> hub;

    TakeOverRun() {
        SaveSettings(ini.Ini(), StartSettings());
        slots.slotStates[0].Name = "Pads";
        slots.slotStates[2].Name = "Keys";
        ports.ports = {"COM1", "COM3"};
        hub = std::make_unique<CnkMidiDlg>(Parts(target));
        hub->AttachSubsystems(midi, com, dialog);
    }

    // The file after the change was made in the dialog and taken over by `button`: Apply, then
    // Cancel; or OK.
    std::string SavedAfter(const Change& change, int button) {
        dialog.answer = [&](SettingsDialogValues& values) {
            test::FakeSettingsView view;
            CSettingsDlg logic(view, {*hub, slots, ports, ini.Ini(), boxes, prompt,
                                      [] { return std::string("127.255.255.255"); }});
            return RunSettingsDialog(logic, values, [&] {
                logic.OnInitDialog();
                change.make(view, logic);
                logic.OnCommand(button);
                if (button == IdcApply) {
                    logic.OnCommand(IdcCancel);
                }
                return view.endedWith;
            });
        };
        RunModal(*hub, [this] { hub->HandleMessage(WmCommand, CmdSettings, 0); });
        return ini.Text();
    }
};

TEST(SettingsTakeOverTest, ApplyAndOkSaveTheSameFileForEveryKeyOfTheDialog) {
    const IniNameTable names = BuildIniNameTable();
    std::set<int> changed;
    for (const Change& change : Changes()) {
        changed.insert(change.key);
        const std::string name = names.Name(change.key);
        std::string applied;
        {
            TakeOverRun run;
            applied = run.SavedAfter(change, IdcApply);
            EXPECT_TRUE(run.boxes.shown.empty()) << name;
        }
        TakeOverRun run;
        const auto value = [&] {
            const auto section = static_cast<IniId>(change.key / 100 * 100);
            return run.ini.Ini().ReadIniString(section, change.key, "(none)");
        };
        const std::string valueBefore = value();
        const std::string confirmed = run.SavedAfter(change, IdcOk);
        EXPECT_TRUE(run.boxes.shown.empty()) << name;
        EXPECT_NE(value(), valueBefore) << name << " was not changed";
        EXPECT_EQ(applied, confirmed) << name;
    }
    // A key added to the settings' sections of the table needs its change here.
    for (int id = IniNetwork; id < IniProfileName; ++id) {
        if (id % 100 != 0 && !names.Name(static_cast<std::uint16_t>(id)).empty()) {
            EXPECT_TRUE(changed.contains(id) || kNotInTheDialog.contains(id))
                << names.Name(static_cast<std::uint16_t>(id)) << " (" << id << ")";
        }
    }
}

} // namespace
} // namespace nkmidi
