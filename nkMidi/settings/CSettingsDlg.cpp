/*
 * Edits a copy of the settings, Values, through the dialog's controls and hands it to the host on
 * Apply. Clicks enter through OnCommand, which counts them as running while RunCommand does the
 * work; posted messages enter through OnMessage. ReadControls moves the shown state into Values,
 * CheckValues tests it and FillControls shows it again; ValidateDialog joins the three for OK,
 * Apply and saving a profile. The COM port is the exception, stored by OnSelectionChanged as soon
 * as it is chosen. Filling the port list enables the COM group whenever an entry exists, so the
 * callers afterwards set the group by the enable box.
 */
#include "settings/CSettingsDlg.h"

#include "base/MessageBoxService.h"
#include "base/WindowMessages.h"
#include "config/NetworkSettingsCheck.h"
#include "config/Profiles.h"
#include "midi/MidiDeviceNames.h"
#include "res/ControlIds.h"
#include "res/Strings.h"
#include "settings/DataExchange.h"
#include "settings/NamePrompt.h"
#include "settings/ProfileEditing.h"
#include "switches/ComSwitches.h"

#include <array>

namespace nkmidi {

namespace {

// Both ends are allowed: 10 and 255 pass CheckValues, 9 and 256 fail.
constexpr int kMinComDevice = 10;
constexpr int kMaxComDevice = 255;

// The controls and flags of one COM line, in the order CTS, DCD, DSR, RI.
struct ComLineControls {
    int switchBox;
    int muteBox;
    int lamp;
    // Pointers to members let one loop serve all the lines, reading a flag as
    // Values.Com.*line.used.
    bool ComSettings::*used;
    bool ComSettings::*muted;
};

// MsgSwitchLamp brings an index into this table in wParam, so changing the order would light the
// lamp of another line.
constexpr std::array<ComLineControls, kComLineCount> kComLines{{
    {IdcCts, IdcCtsMute, IdcCtsLamp, &ComSettings::Cts, &ComSettings::CtsMute},
    {IdcDcd, IdcDcdMute, IdcDcdLamp, &ComSettings::Dcd, &ComSettings::DcdMute},
    {IdcDsr, IdcDsrMute, IdcDsrLamp, &ComSettings::Dsr, &ComSettings::DsrMute},
    {IdcRi, IdcRiMute, IdcRiLamp, &ComSettings::Ri, &ComSettings::RiMute},
}};

// The check boxes that each show one flag of the settings; the boxes of the COM lines are in
// kComLines.
struct FlagBox {
    int control;
    // A function and not a pointer to member, because RtsOn and DtrOn lie inside Settings::Com,
    // where a pointer to a member of Settings cannot reach.
    bool& (*flag)(Settings&);
};

constexpr std::array<FlagBox, 4> kFlagBoxes{{
    {IdcFilterNoteOff, [](Settings& s) -> bool& { return s.FilterNoteOff; }},
    {IdcComEnable, [](Settings& s) -> bool& { return s.ComEnable; }},
    {IdcRtsOn, [](Settings& s) -> bool& { return s.Com.RtsOn; }},
    {IdcDtrOn, [](Settings& s) -> bool& { return s.Com.DtrOn; }},
}};

// The edit boxes with a text limit and the member each one shows.
struct LimitedText {
    int control;
    std::size_t limit;
    std::string Settings::*member;
};

// The four boxes have names of their own because ReadControls reads them in a fixed order with the
// port between them; kLimitedTexts serves the loops where order does not matter.
constexpr LimitedText kTextCmdBox{IdcTextCmd, kTextCmdMaxLength, &Settings::TextCmd};
constexpr LimitedText kBroadcastAddressBox{IdcBroadcastAddress, kBroadcastAddressMaxLength,
                                           &Settings::BroadcastAddress};
constexpr LimitedText kApplicationIdBox{IdcApplicationId, kApplicationIdMaxLength,
                                        &Settings::ApplicationId};
constexpr LimitedText kDestinationBox{IdcDestination, kDestinationMaxLength,
                                      &Settings::Destination};
constexpr std::array<LimitedText, 4> kLimitedTexts{
    {kTextCmdBox, kBroadcastAddressBox, kApplicationIdBox, kDestinationBox}};

// Slot 2 with the name "Keys" gives "Dev. 2 - Keys". The name is an argument and not part of the
// format, so a "%s" in it is shown as it stands.
std::string DeviceLabel(int slot, std::string_view name) {
    return FormatString("Dev. %d - %s", {std::to_string(slot), name});
}

// An empty name counts as no device, just like a missing one.
bool HasDevice(const DeviceSlotState& state) {
    return state.Name && !state.Name->empty();
}

// Counts a command of the dialog as running for its lifetime.
class RunningCommand {
public:
    explicit RunningCommand(int& count) : count_(count) { ++count_; }
    ~RunningCommand() { --count_; }
    // A copy would count down a second time for a single count up, and OnCommand would then
    // misjudge whether a command is running.
    RunningCommand(const RunningCommand&) = delete;
    RunningCommand& operator=(const RunningCommand&) = delete;

private:
    int& count_;
};

// The device that the slot's ticked box stands for: the one its row shows, or the one it waits
// for; empty when an awaited slot knows no name or the row shows none.
std::string SelectedDeviceName(const DeviceSlotState& state) {
    if (HasDevice(state)) {
        return *state.Name;
    }
    return state.Lost || state.Awaited ? state.OpenedName : std::string();
}

} // namespace

CSettingsDlg::CSettingsDlg(SettingsDialogView& view, SettingsDialogParts parts)
    : view_(view), parts_(std::move(parts)) {}

// FillControls has to come first: the device labels depend on which device boxes are ticked, and
// the mute boxes on which switch boxes are.
void CSettingsDlg::OnInitDialog() {
    FillControls();
    view_.SetControlText(IdcStatusLine, StatusText);
    RefreshDeviceLabels();
    parts_.Host.SetSettingsDialogWindow(view_.DialogWindow());
    FillComPortList();
    // FillComPortList enables the COM group if the list has an entry, even with the switches off.
    // This call sets the group by the enable box again.
    SyncMuteBoxes();
    RefreshProfileButtons();
    if (ValidateOnOpen) {
        // Posted and not called, so that a message box of the check does not hold up the
        // initialisation.
        view_.PostToSelf(MsgValidateShownValues);
    }
}

void CSettingsDlg::OnCommand(int control) {
    // A command that waits for an answer (a message box, the name prompt, the COM port opening
    // error dialog) runs a modal loop that still delivers the commands posted to the dialog.
    // Only Cancel is taken meanwhile, so that a second request opens no second box over the
    // first.
    if (runningCommands_ > 0 && control != IdcCancel) {
        return;
    }
    // The count falls when this object goes out of scope, whichever way RunCommand returns. A
    // Cancel during a waiting command raises it to 2 for a moment.
    const RunningCommand running(runningCommands_);
    RunCommand(control);
}

void CSettingsDlg::RunCommand(int control) {
    switch (control) {
    case IdcOk:
        OnOK();
        return;
    case IdcCancel:
        view_.EndDialog(IdcCancel);
        return;
    case IdcApply:
        ApplySettingsDialog();
        return;
    case IdcDefaultBroadcastAddress:
        // The default buttons change only the box. Values takes the new text when ReadControls
        // next runs.
        view_.SetControlText(IdcBroadcastAddress, parts_.DetectBroadcastAddress());
        return;
    case IdcDefaultPort:
        view_.SetControlText(IdcPort, std::to_string(kDefaultPort));
        return;
    case IdcDefaultApplicationId:
        view_.SetControlText(IdcApplicationId, kDefaultApplicationId);
        return;
    case IdcDefaultTextCmd:
        view_.SetControlText(IdcTextCmd, kDefaultTextCmd);
        return;
    case IdcComEnable:
        EnableComControls(view_.IsChecked(IdcComEnable));
        return;
    case IdcComRefresh:
        FillComPortList();
        // Needed after each refill of the list, which enables the COM group without asking the
        // enable box.
        SyncMuteBoxes();
        return;
    default:
        break;
    }
    for (int line = 0; line < kComLineCount; ++line) {
        if (control == kComLines[line].switchBox) {
            SyncMuteBox(line);
            return;
        }
    }
    if (control >= IdcFirstLoadProfile && control <= IdcLastLoadProfile) {
        // Profiles count from 1: the first load button gives 1, the one after it 2.
        LoadProfile(control - IdcFirstLoadProfile + 1);
    } else if (control >= IdcFirstSaveProfile && control <= IdcLastSaveProfile) {
        const int n = control - IdcFirstSaveProfile + 1;
        if (view_.IsShiftHeld()) {
            RenameOrDeleteProfile(n);
        } else {
            SaveProfile(n);
        }
    }
}

void CSettingsDlg::OnSelectionChanged(int control) {
    if (control != IdcComPort) {
        return;
    }
    const int selected = view_.SelectedListEntry(IdcComPort);
    // The missing-port entry stands just behind the listed ports. With two ports listed it has
    // index 2, fails this test, and ComPort keeps the missing port's name.
    if (selected >= 0 && static_cast<std::size_t>(selected) < listedPorts_.size()) {
        Values.Com.ComPort = listedPorts_[static_cast<std::size_t>(selected)];
    }
}

std::intptr_t CSettingsDlg::OnMessage(unsigned message, std::uintptr_t wParam,
                                      std::intptr_t lParam) {
    switch (message) {
    case MsgCommandTextChanged:
        view_.SetControlText(IdcLastCommand, parts_.Host.LastCommandText());
        break;
    case MsgSwitchLamp:
        // The index comes from outside the dialog, so it is checked before it selects a row of the
        // table.
        if (wParam < kComLines.size()) {
            view_.SetLamp(kComLines[wParam].lamp, LampColour::Green,
                          lParam != 0 ? LampState::On : LampState::Off, LampShape::Square);
        }
        break;
    case MsgDeviceListsChanged:
        RefreshDeviceLabels();
        // Must come before the list is filled: that sets the mute boxes from Values and would undo
        // ticks made since the last read.
        ReadMuteBoxes();
        FillComPortList();
        EnableComControls(view_.IsChecked(IdcComEnable));
        break;
    case MsgValidateShownValues:
        // While another command waits for its answer this check is dropped, not put off, so no
        // second message box opens over the first.
        if (runningCommands_ == 0) {
            const RunningCommand running(runningCommands_);
            ValidateDialog();
        }
        break;
    case WmCommand:
        // The low 16 bits of a WM_COMMAND's wParam hold the control number; the high bits hold the
        // notification code.
        OnCommand(static_cast<int>(wParam & 0xFFFF));
        break;
    default:
        break;
    }
    return 0;
}

void CSettingsDlg::OnOK() {
    if (ValidateDialog()) {
        view_.EndDialog(IdcOk);
    }
}

// Leaves alone the port list, the device labels and which controls are enabled. A control that
// CheckValues has just enabled therefore stays so when ValidateDialog calls this.
void CSettingsDlg::FillControls() {
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        view_.SetChecked(IdcFirstDevice + slot, Values.Devices[slot]);
    }
    for (const FlagBox& box : kFlagBoxes) {
        view_.SetChecked(box.control, box.flag(Values));
    }
    for (const LimitedText& box : kLimitedTexts) {
        view_.SetTextLimit(box.control, static_cast<int>(box.limit));
    }
    ShowNetworkTexts(Values);
    view_.SetControlText(IdcComDevice, std::to_string(Values.Com.ComDevice));
    for (const ComLineControls& line : kComLines) {
        view_.SetChecked(line.switchBox, Values.Com.*line.used);
        view_.SetChecked(line.muteBox, Values.Com.*line.muted);
    }
}

// Values are taken over one by one, so false leaves Values partly updated: after a refused port
// the text command and the address are already the new ones, while the application id is still the
// old one. The COM port is not read here, since OnSelectionChanged keeps it.
bool CSettingsDlg::ReadControls() {
    DataReader reader(view_, parts_.MessageBoxes);
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        const bool checked = view_.IsChecked(IdcFirstDevice + slot);
        Values.Devices[slot] = checked;
        // The name is kept beside the tick so that RefreshDeviceLabels can still name a device
        // that has gone. Clearing the tick clears the name.
        Values.DeviceNames[slot] =
            checked ? SelectedDeviceName(parts_.Devices.DeviceSlot(slot)) : std::string();
    }
    for (const FlagBox& box : kFlagBoxes) {
        box.flag(Values) = view_.IsChecked(box.control);
    }
    const auto readText = [&](const LimitedText& box) {
        auto text = reader.Text(box.control, box.limit);
        if (text) {
            Values.*box.member = std::move(*text);
        }
        return text.has_value();
    };
    if (!readText(kTextCmdBox) || !readText(kBroadcastAddressBox)) {
        return false;
    }
    const auto port = reader.Port(IdcPort);
    if (!port) {
        return false;
    }
    Values.Port = *port;
    if (!readText(kApplicationIdBox) || !readText(kDestinationBox)) {
        return false;
    }
    // Only reads the number; its range is tested in CheckValues.
    const auto comDevice = reader.Integer(IdcComDevice);
    if (!comDevice) {
        return false;
    }
    Values.Com.ComDevice = *comDevice;
    for (const ComLineControls& line : kComLines) {
        Values.Com.*line.used = view_.IsChecked(line.switchBox);
        Values.Com.*line.muted = view_.IsChecked(line.muteBox);
    }
    return true;
}

// The control of the first value that fails its check, after its message was shown; 0 when
// all pass.
int CSettingsDlg::CheckValues() {
    const auto fail = [&](std::string_view text, int control) {
        parts_.MessageBoxes.Show(MessageBoxIcon::Error, text);
        return control;
    };
    if (!IsDottedDecimalIPv4(Values.BroadcastAddress)) {
        return fail(LoadString(IdsInvalidIpAddress), IdcBroadcastAddress);
    }
    if (!IsValidTextCmd(Values.TextCmd)) {
        return fail(LoadString(IdsTextCmdLettersAndDigits), IdcTextCmd);
    }
    if (Values.Com.ComDevice < kMinComDevice || Values.Com.ComDevice > kMaxComDevice) {
        // The number is checked also while the COM switches are off and their group is
        // disabled; its box is enabled so that the focus can go where the value is corrected.
        view_.EnableControl(IdcComDevice, true);
        return fail(LoadString(IdsComDeviceRange), IdcComDevice);
    }
    // With the switches off, a missing or unselected port does not matter and must not keep the
    // other settings from being accepted.
    if (Values.ComEnable) {
        const int selected = view_.SelectedListEntry(IdcComPort);
        if (selected < 0) {
            return fail(LoadString(IdsSelectComPort), IdcComPort);
        }
        // missingPortIndex_ is -1 when the port is present. A selection of -1 has already returned
        // above, so the two cannot match by accident.
        if (selected == missingPortIndex_) {
            return fail(FormatString(LoadString(IdsComPortMissingSelectAnother),
                                     {Values.Com.ComPort, Values.Com.ComPort}),
                        IdcComPort);
        }
    }
    return 0;
}

bool CSettingsDlg::ValidateDialog() {
    if (!ReadControls()) {
        return false;
    }
    const int failed = CheckValues();
    if (failed == 0) {
        return true;
    }
    // Shows the values as they were read, the refused one included, so that it can be corrected in
    // its box.
    FillControls();
    view_.FocusControl(failed);
    return false;
}

void CSettingsDlg::ApplySettingsDialog() {
    if (!ValidateDialog()) {
        return;
    }
    SettingsDialogHost& host = parts_.Host;
    const Settings& live = host.LiveSettings();
    // Compared before TakeSettings, because live is a reference and may show the new values
    // afterwards. Only a changed address or port, or a host without ready settings, restarts the
    // network.
    const bool restartNetwork = !host.SettingsReady() ||
                                Values.BroadcastAddress != live.BroadcastAddress ||
                                Values.Port != live.Port;
    host.TakeSettings(Values);
    if (restartNetwork) {
        host.RestartNetwork();
    }
    host.ApplyMidiSelection();
    // Stopped in every case: with the switches turned off this is all that happens to them, and
    // with them on they start afresh with the new port and lines.
    host.StopComSwitches();
    host.SaveSettings();
    if (!Values.ComEnable) {
        return;
    }
    if (!DisablesSwitches(ApplyComStartResult(host, host.StartComSwitches()))) {
        return;
    }
    // Both the copy and the box are cleared, so that the next read finds the switches off;
    // SyncMuteBoxes then disables the COM group.
    Values.ComEnable = false;
    view_.SetChecked(IdcComEnable, false);
    SyncMuteBoxes();
}

void CSettingsDlg::RefreshDeviceLabels() {
    // When the MIDI system itself is missing, the first row without a device says why.
    int absence = parts_.Devices.AbsenceReason();
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        const int box = IdcFirstDevice + slot;
        const bool checked = view_.IsChecked(box);
        const DeviceSlotState state = parts_.Devices.DeviceSlot(slot);
        if (HasDevice(state)) {
            view_.SetControlText(box, DeviceLabel(slot, *state.Name));
            view_.EnableControl(box, true);
        } else if (checked && (state.Lost || state.Awaited)) {
            // The row stays enabled so that the operator can untick a device that is not there.
            const std::string name =
                MissingDeviceName(Values.DeviceNames[static_cast<std::size_t>(slot)], state);
            view_.SetControlText(box,
                                 DeviceLabel(slot, FormatString(LoadString(IdsMissing), {name})));
            view_.EnableControl(box, true);
        } else {
            view_.SetControlText(
                box, DeviceLabel(slot, LoadString(absence != 0 ? absence : IdsNotDefined)));
            // The reason is shown once: with three empty rows the first gives it and the other two
            // say "not defined".
            absence = 0;
            // An empty row can be unticked but not ticked; once unticked, it is disabled at the
            // next refresh.
            view_.EnableControl(box, checked);
        }
    }
}

void CSettingsDlg::FillComPortList() {
    view_.ClearList(IdcComPort);
    missingPortIndex_ = -1;
    int selected = -1;
    listedPorts_ = parts_.Ports.EnumerateComPorts();
    for (const std::string& port : listedPorts_) {
        // The entry count before adding is the index the entry will get. With "COM3" and "COM5"
        // listed and "COM5" stored, the count is 1 at the match, so entry 1 is selected. Of equal
        // names the first wins.
        if (selected < 0 && port == Values.Com.ComPort) {
            selected = view_.ListEntryCount(IdcComPort);
        }
        view_.AddListEntry(IdcComPort, parts_.Ports.PortLabel(port));
    }
    // A stored port that is not listed gets an entry of its own at the end, so its name stays
    // visible. CheckValues refuses that entry by its index while the switches are on.
    if (selected < 0 && !Values.Com.ComPort.empty()) {
        selected = view_.ListEntryCount(IdcComPort);
        missingPortIndex_ = selected;
        view_.AddListEntry(IdcComPort, FormatString(LoadString(IdsMissing), {Values.Com.ComPort}));
    }
    view_.SelectListEntry(IdcComPort, selected);
    const bool any = view_.ListEntryCount(IdcComPort) > 0;
    view_.EnableControl(IdcComPort, any);
    // With no entry there is nothing to switch on, so the enable box is cleared too. The
    // missing-port entry counts as an entry.
    if (!any) {
        view_.SetChecked(IdcComEnable, false);
    }
    EnableComControls(any);
}

void CSettingsDlg::EnableComControls(bool on) {
    view_.EnableControl(IdcComDevice, on);
    view_.EnableControl(IdcComPort, on);
    for (int index = 0; index < kComLineCount; ++index) {
        const ComLineControls& line = kComLines[index];
        view_.EnableControl(line.switchBox, on);
        view_.EnableControl(line.muteBox, on);
        // The mute box was just enabled with the group; this narrows it to the lines whose switch
        // box is ticked.
        if (on) {
            SyncMuteBox(index);
        }
        // A lit lamp goes dark here as well and lights again only with the next MsgSwitchLamp for
        // its line.
        view_.SetLamp(line.lamp, LampColour::Green, on ? LampState::Off : LampState::Disabled,
                      LampShape::Square);
    }
    view_.EnableControl(IdcRtsOn, on);
    view_.EnableControl(IdcDtrOn, on);
}

void CSettingsDlg::SyncMuteBox(int line) {
    const ComLineControls& controls = kComLines[line];
    const bool used = view_.IsChecked(controls.switchBox);
    // Unticking the switch box clears the mute tick on the screen but not the flag in Values, so
    // ticking it again right away brings the mute tick back.
    view_.SetChecked(controls.muteBox, used && Values.Com.*controls.muted);
    view_.EnableControl(controls.muteBox, used);
}

void CSettingsDlg::SyncMuteBoxes() {
    for (int line = 0; line < kComLineCount; ++line) {
        SyncMuteBox(line);
    }
    // Has to come last: the loop enables mute boxes by their switch boxes alone, and with the COM
    // switches off this disables them again.
    EnableComControls(view_.IsChecked(IdcComEnable));
}

void CSettingsDlg::ReadMuteBoxes() {
    for (const ComLineControls& line : kComLines) {
        Values.Com.*line.muted = view_.IsChecked(line.muteBox);
    }
}

void CSettingsDlg::RefreshProfileButtons() {
    for (int n = 1; n <= kProfileCount; ++n) {
        const std::string name = ProfileDisplayName(parts_.Ini, n);
        view_.SetControlText(IdcFirstLoadProfile + n - 1, name);
        // Loading needs a stored name, while the save buttons are always enabled so that an empty
        // profile can be filled.
        view_.EnableControl(IdcFirstLoadProfile + n - 1, !ReadProfileName(parts_.Ini, n).empty());
        view_.SetControlText(IdcFirstSaveProfile + n - 1, name);
        view_.EnableControl(IdcFirstSaveProfile + n - 1, true);
    }
}

// The edit boxes of the network and command values, which are the values a profile keeps.
void CSettingsDlg::ShowNetworkTexts(const Settings& values) {
    for (const LimitedText& box : kLimitedTexts) {
        view_.SetControlText(box.control, values.*box.member);
    }
    view_.SetControlText(IdcPort, std::to_string(values.Port));
}

void CSettingsDlg::LoadProfile(int n) {
    // Only the boxes of the profile's values change; the other controls keep what they show.
    Settings shown = Values;
    CopyProfileValues(ReadProfile(parts_.Ini, n), shown);
    ShowNetworkTexts(shown);
    view_.FocusControl(IdcApply);
}

void CSettingsDlg::SaveProfile(int n) {
    // Also brings Values up to date, so the profile gets what the boxes show now and only if it
    // passes the checks.
    if (!ValidateDialog()) {
        return;
    }
    if (!SaveProfileAs(parts_.Ini, n, ProfileValuesOf(Values), parts_.Prompt)) {
        return;
    }
    RefreshProfileButtons();
    view_.FocusControl(IdcApply);
}

void CSettingsDlg::RenameOrDeleteProfile(int n) {
    // The qualifier is needed: inside the class the plain name means this method, which hides the
    // free function.
    if (nkmidi::RenameOrDeleteProfile(parts_.Ini, n, parts_.Prompt, parts_.MessageBoxes) !=
        ProfileEditResult::Unchanged) {
        RefreshProfileButtons();
    }
    view_.FocusControl(IdcApply);
}

} // namespace nkmidi
