// The settings dialog's logic over a view kept in memory: validation messages and focus,
// Apply's order, the device labels, the port list, the mute boxes, the messages from the main
// window, the Default buttons and the profile buttons against a real ini file.
#include "ConfigFakes.h"
#include "IniFixture.h"
#include "SettingsDialogFakes.h"

#include "base/WindowMessages.h"
#include "config/SaveFailureNotice.h"
#include "res/ControlIds.h"
#include "res/Strings.h"
#include "settings/SettingsDialogRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sys/stat.h>

namespace nkmidi::test {
namespace {

// A dialog over fakes, with a real ini file.
struct DialogRig {
    // Sets the values that let a default dialog pass validation, so a test can spoil one field at
    // a time: the address is empty in default settings and would be refused first, and 10 is the
    // lowest device number accepted.
    DialogRig() {
        dialog.Values.BroadcastAddress = "192.168.1.255";
        dialog.Values.Com.ComDevice = 10;
        ports.ports = {"COM1", "COM3"};
    }

    // Kept apart from the constructor, because a test first sets the values, slots, ports and ini
    // text that the opening reads.
    void Open() { dialog.OnInitDialog(); }
    const FakeSettingsView::Control& C(int id) const { return view.Get(id); }
    // Changes only the box and sends no command; the dialog learns of the text when it next reads
    // its controls, as on OK or Apply.
    void Type(int id, const std::string& text) { view.controls[id].text = text; }
    // The new state is stored before the command is sent, since the handler reads the box to learn
    // which way it went.
    void Tick(int id, bool checked) {
        view.controls[id].checked = checked;
        dialog.OnCommand(id);
    }
    // Counts over the whole life of the host, so a test that applies twice gets the sum of both
    // runs.
    std::size_t Count(const std::string& call) const {
        const auto names = host.Names();
        return static_cast<std::size_t>(std::count(names.begin(), names.end(), call));
    }

    IniFixture ini;
    FakeSettingsView view;
    FakeDialogHost host;
    FakeDeviceSlots devices;
    FakeComPorts ports;
    FakeMessageBoxes boxes;
    FakeNamePrompt prompt;
    // Built from the view and the fakes above, so it has to stay declared after them. The function
    // at the end supplies the address that the broadcast Default button fills in, chosen to differ
    // from the one the constructor sets.
    CSettingsDlg dialog{view, {host, devices, ports, ini.Ini(), boxes, prompt, [] {
                                   return std::string("10.0.0.255");
                               }}};
};

// Inheriting the rig lets a test use its members directly. Tests that need a fresh dialog for each
// case make a local DialogRig instead and leave the inherited one unopened.
class SettingsDialogTest : public ::testing::Test, public DialogRig {};

TEST_F(SettingsDialogTest, OpenFillsTheControlsAndHandsOverItsWindow) {
    dialog.Values.TextCmd = "AUXMIDI";
    dialog.Values.Port = 9871;
    // Device index 2 belongs to check box 1003: the boxes start at 1001 for index 0.
    dialog.Values.Devices[2] = true;
    dialog.StatusText = "nkMidi 1.3.0 - nkCom 2.0.8.0";
    Open();
    EXPECT_EQ(C(IdcBroadcastAddress).text, "192.168.1.255");
    EXPECT_EQ(C(IdcPort).text, "9871");
    EXPECT_EQ(C(IdcComDevice).text, "10");
    EXPECT_TRUE(C(1003).checked);
    EXPECT_EQ(C(IdcStatusLine).text, "nkMidi 1.3.0 - nkCom 2.0.8.0");
    // The limits match the longest text validation accepts, 12, 15, 12 and 13 characters, so
    // typing cannot normally reach the length messages.
    EXPECT_EQ(C(IdcTextCmd).limit, 12);
    EXPECT_EQ(C(IdcBroadcastAddress).limit, 15);
    EXPECT_EQ(C(IdcApplicationId).limit, 12);
    EXPECT_EQ(C(IdcDestination).limit, 13);
    EXPECT_EQ(host.dialogWindow, view.handle);
    // ValidateOnOpen was not set, so the opening asks for no check.
    EXPECT_TRUE(view.posted.empty());
}

TEST_F(SettingsDialogTest, FirstStartOpensQuietlyAndOkPointsAtTheEmptyAddress) {
    // Default settings have no broadcast address, which is the state of a first start. Opening
    // must not complain about it; only OK does.
    dialog.Values = Settings{};
    Open();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(view.posted.empty());
    dialog.OnCommand(IdcOk);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Invalid IP address!");
    EXPECT_EQ(boxes.shown[0].icon, MessageBoxIcon::Error);
    EXPECT_EQ(view.focus, IdcBroadcastAddress);
    // The fake view keeps 0 here until the dialog is ended, so 0 means that it is still open.
    EXPECT_EQ(view.endedWith, 0);
}

TEST_F(SettingsDialogTest, ValidateOnOpenPostsTheCheckWhichPointsAtTheFirstBadValue) {
    // Three numbers instead of four, which the address check refuses.
    dialog.Values.BroadcastAddress = "1.2.3";
    dialog.ValidateOnOpen = true;
    Open();
    // Opening only posts the check and shows no box itself. The fake view does not deliver the
    // message, so the test can look at both halves separately.
    ASSERT_EQ(view.posted, std::vector<unsigned>{MsgValidateShownValues});
    EXPECT_TRUE(boxes.shown.empty());
    dialog.OnMessage(MsgValidateShownValues, 0, 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Invalid IP address!");
    EXPECT_EQ(view.focus, IdcBroadcastAddress);
}

// One way to spoil an otherwise valid dialog, with the message, icon and focus that the refusal
// must give.
struct ValidationCase {
    const char* what;
    // Receives the rig after it was opened, so it may change boxes, selections or the dialog's own
    // values.
    std::function<void(DialogRig&)> edit;
    std::string message;
    MessageBoxIcon icon;
    int focus;
};

TEST_F(SettingsDialogTest, EachRefusalShowsItsMessageAndFocusesItsControl) {
    const std::string missing = "COM7 is missing on this computer (unplugged or renumbered?).\n\n"
                                "Select another COM port, or uncheck \"Enable COM port switches\" "
                                "to keep COM7 for later.";
    // Length limits and the reading of integers warn. The checks of what the values mean, such as
    // the address, the characters of the text command, the device range and the COM port, are
    // errors.
    const auto warn = MessageBoxIcon::Warning;
    const auto error = MessageBoxIcon::Error;
    // For the port, an empty text or one starting with a letter, such as "x80", asks for an
    // integer. A text with digits that is not a plain number from 1 to 65535, such as "9871abc",
    // "98 71" or "+80", gets the range message instead.
    const std::vector<ValidationCase> cases = {
        {"empty port", [](auto& t) { t.Type(IdcPort, ""); }, "Enter an integer.", warn, IdcPort},
        {"letter port", [](auto& t) { t.Type(IdcPort, "x80"); }, "Enter an integer.", warn,
         IdcPort},
        {"port 0", [](auto& t) { t.Type(IdcPort, "0"); }, "Enter an integer between 1 and 65535.",
         warn, IdcPort},
        {"port 65536", [](auto& t) { t.Type(IdcPort, "65536"); },
         "Enter an integer between 1 and 65535.", warn, IdcPort},
        {"huge port", [](auto& t) { t.Type(IdcPort, "99999999999999"); },
         "Enter an integer between 1 and 65535.", warn, IdcPort},
        {"two numbers", [](auto& t) { t.Type(IdcPort, "98 71"); },
         "Enter an integer between 1 and 65535.", warn, IdcPort},
        {"port and letters", [](auto& t) { t.Type(IdcPort, "9871abc"); },
         "Enter an integer between 1 and 65535.", warn, IdcPort},
        {"signed port", [](auto& t) { t.Type(IdcPort, "+80"); },
         "Enter an integer between 1 and 65535.", warn, IdcPort},
        {"long text command", [](auto& t) { t.Type(IdcTextCmd, "ABCDEFGHIJKLM"); },
         "Enter no more than 12 characters.", warn, IdcTextCmd},
        {"long address", [](auto& t) { t.Type(IdcBroadcastAddress, "192.168.100.2555"); },
         "Enter no more than 15 characters.", warn, IdcBroadcastAddress},
        {"long application id", [](auto& t) { t.Type(IdcApplicationId, "ABCDEFGHIJKLM"); },
         "Enter no more than 12 characters.", warn, IdcApplicationId},
        {"long destination", [](auto& t) { t.Type(IdcDestination, "ABCDEFGHIJKLMN"); },
         "Enter no more than 13 characters.", warn, IdcDestination},
        {"text length before port",
         [](auto& t) {
             // Two faults at once: the length of the text command is reported and the empty port
             // is not, which fixes the order of these two checks.
             t.Type(IdcTextCmd, "ABCDEFGHIJKLM");
             t.Type(IdcPort, "");
         },
         "Enter no more than 12 characters.", warn, IdcTextCmd},
        {"three numbers", [](auto& t) { t.Type(IdcBroadcastAddress, "192.168.1"); },
         "Invalid IP address!", error, IdcBroadcastAddress},
        {"hyphen", [](auto& t) { t.Type(IdcTextCmd, "AUX-MIDI"); },
         "The text command can only contains letters and numbers", error, IdcTextCmd},
        {"device text", [](auto& t) { t.Type(IdcComDevice, ""); }, "Enter an integer.", warn,
         IdcComDevice},
        {"device 9", [](auto& t) { t.Type(IdcComDevice, "9"); },
         "COM device number must be between 10 and 255.", error, IdcComDevice},
        {"device 256", [](auto& t) { t.Type(IdcComDevice, "256"); },
         "COM device number must be between 10 and 255.", error, IdcComDevice},
        {"no port chosen",
         [](auto& t) {
             // Set straight in the view, without the command that Tick would send, so only the
             // validation sees the ticked group with nothing selected.
             t.view.controls[IdcComEnable].checked = true;
             t.view.controls[IdcComPort].selected = -1;
         },
         "Select a COM port, or uncheck \"Enable COM port switches\".", error, IdcComPort},
        {"missing port",
         [](auto& t) {
             // COM7 is not among the rig's ports, so refilling the list adds it as the missing
             // entry and selects it. With the group ticked, that selection is refused.
             t.dialog.Values.Com.ComPort = "COM7";
             t.dialog.FillComPortList();
             t.view.controls[IdcComEnable].checked = true;
         },
         missing, error, IdcComPort},
    };
    for (const ValidationCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new rig for each case, so boxes, focus and spoiled fields do not carry over into the
        // next one.
        DialogRig t;
        // A listed port, so the cases that do not concern the COM port start without a missing
        // entry.
        t.dialog.Values.Com.ComPort = "COM1";
        t.Open();
        c.edit(t);
        EXPECT_FALSE(t.dialog.ValidateDialog());
        // Exactly one box, because validation stops at the first value it refuses.
        ASSERT_EQ(t.boxes.shown.size(), 1u);
        EXPECT_EQ(t.boxes.shown[0].text, c.message);
        EXPECT_EQ(t.boxes.shown[0].icon, c.icon);
        EXPECT_EQ(t.view.focus, c.focus);
    }
}

TEST_F(SettingsDialogTest, AcceptedValuesAndTheWriteBackAfterARefusedCheck) {
    Open();
    // Blanks around the number are accepted and dropped, while a blank between digits is refused.
    Type(IdcPort, "  80 ");
    // An empty text command is a valid value, unlike an empty address or port.
    Type(IdcTextCmd, "");
    EXPECT_TRUE(dialog.ValidateDialog());
    EXPECT_EQ(dialog.Values.Port, 80);
    EXPECT_EQ(dialog.Values.TextCmd, "");

    // A failed value check writes the values as read back into the boxes.
    Type(IdcPort, "0123");
    // 300 reads well as an integer and fails only the later range check of 10 to 255. By then all
    // boxes have been read, so the port typed as "0123" comes back as "123".
    Type(IdcComDevice, "300");
    EXPECT_FALSE(dialog.ValidateDialog());
    EXPECT_EQ(C(IdcPort).text, "123");
    EXPECT_EQ(view.focus, IdcComDevice);
}

TEST_F(SettingsDialogTest, ApplyTakesTheValuesOverInItsOrder) {
    // An old value that differs from the typed one, so the recorded settings show which of the two
    // each step saw.
    host.live.Destination = "OLD";
    Open();
    Type(IdcDestination, "NEW");
    // Box 1002 stands for device index 1, which the MIDI selection step is checked for below.
    Tick(1002, true);
    dialog.OnCommand(IdcApply);
    // StartComSwitches is absent because the COM group is not ticked: the switches are stopped and
    // stay stopped.
    EXPECT_EQ(host.Names(),
              (std::vector<std::string>{"TakeSettings", "RestartNetwork", "ApplyMidiSelection",
                                        "StopComSwitches", "SaveSettings"}));
    // The dialog's copy is taken over whole before anything restarts, as OK takes it: the
    // network restarts with the new address and destination, and the MIDI selection follows
    // the new devices.
    EXPECT_EQ(host.calls[0].live, dialog.Values);
    EXPECT_EQ(host.calls[1].live.BroadcastAddress, "192.168.1.255");
    EXPECT_EQ(host.calls[1].live.Destination, "NEW");
    EXPECT_TRUE(host.calls[2].live.Devices[1]);
    EXPECT_EQ(host.live.ApplicationId, "MIDI");
    EXPECT_TRUE(host.ready);
    // Apply leaves the dialog open.
    EXPECT_EQ(view.endedWith, 0);
}

TEST_F(SettingsDialogTest, ApplyRestartsTheNetworkOnlyForANewAddressOrPort) {
    // The host starts out ready and with the dialog's own values, so the first Apply differs from
    // the live settings in the application id alone.
    host.ready = true;
    host.live = dialog.Values;
    Open();
    Type(IdcApplicationId, "OTHER");
    dialog.OnCommand(IdcApply);
    EXPECT_EQ(host.live.ApplicationId, "OTHER");
    EXPECT_EQ(Count("RestartNetwork"), 0u);
    Type(IdcPort, "9872");
    dialog.OnCommand(IdcApply);
    // The count covers both Applies, so this one restart belongs to the change of port from 9871
    // to 9872.
    EXPECT_EQ(Count("RestartNetwork"), 1u);
}

TEST_F(SettingsDialogTest, RefusedApplyChangesNothing) {
    Open();
    Type(IdcBroadcastAddress, "");
    dialog.OnCommand(IdcApply);
    // Validation comes before anything is handed over, so a refused Apply does not even stop the
    // switches.
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(host.ready);
}

TEST_F(SettingsDialogTest, ComSwitchesDisabledOnApplyUncheckTheGroup) {
    for (const auto result : {ComStartResult::DisabledForSession,
                              ComStartResult::DisabledPermanently, ComStartResult::Started}) {
        // A new rig for each result, since the host's call list and the dialog's COM state would
        // otherwise build up.
        DialogRig t;
        t.host.startResult = result;
        t.dialog.Values.ComEnable = true;
        t.dialog.Values.Com.ComPort = "COM3";
        t.Open();
        t.dialog.OnCommand(IdcApply);
        // The settings are saved before the switches start, so the choice is already in place
        // whatever the start brings.
        std::vector<std::string> expected = {"TakeSettings",       "RestartNetwork",
                                             "ApplyMidiSelection", "StopComSwitches",
                                             "SaveSettings",       "StartComSwitches"};
        // Only the permanent result saves again: the first save, made before the start, still held
        // the switches as enabled. After DisabledForSession the saved choice stays on.
        if (result == ComStartResult::DisabledPermanently) {
            expected.push_back("SaveSettings");
        }
        EXPECT_EQ(t.host.Names(), expected);
        // The switches start from the live settings, already taken over and saved.
        EXPECT_EQ(t.host.calls[5].live.Com.ComPort, "COM3");
        // Both disabling results clear the flag in the live settings, in the dialog's copy and in
        // the check box, which also greys the lines and their lamps. They differ only in the
        // second save.
        const bool started = result == ComStartResult::Started;
        EXPECT_EQ(t.host.live.ComEnable, started);
        EXPECT_EQ(t.dialog.Values.ComEnable, started);
        EXPECT_EQ(t.C(IdcComEnable).checked, started);
        EXPECT_EQ(t.C(IdcCts).enabled, started);
        EXPECT_EQ(t.C(IdcCtsLamp).state, started ? LampState::Off : LampState::Disabled);
        if (result == ComStartResult::DisabledPermanently) {
            ASSERT_FALSE(t.host.calls.empty());
            EXPECT_FALSE(t.host.calls.back().live.ComEnable); // saved as off
        }
    }
}

TEST_F(SettingsDialogTest, OkClosesOnlyWithValidValuesAndCancelAlways) {
    Open();
    Type(IdcPort, "0");
    dialog.OnCommand(IdcOk);
    EXPECT_EQ(view.endedWith, 0);
    Type(IdcPort, "9871");
    dialog.OnCommand(IdcOk);
    EXPECT_EQ(view.endedWith, IdcOk);
    EXPECT_TRUE(host.calls.empty()); // OK leaves the taking over to the main window

    // Cleared so that the next check sees the result of Cancel and not the one left by OK.
    view.endedWith = 0;
    dialog.OnMessage(WmCommand, IdcCancel, 0); // Exit while the dialog is open
    EXPECT_EQ(view.endedWith, IdcCancel);
}

// A box's modal loop still delivers the commands posted to the dialog: while one box waits,
// a second request opens no second box, and Cancel (also Exit's) still ends the dialog.
TEST_F(SettingsDialogTest, WhileABoxWaitsOnlyCancelIsTaken) {
    // One request made while the first box is still open, with the number of boxes and the dialog
    // result expected once that box is answered.
    struct Case {
        const char* what;
        std::function<void(DialogRig&)> request;
        // 1 stands for the box that OK itself raised, so the request added none.
        std::size_t boxes;
        int endedWith;
    };
    const std::vector<Case> cases = {
        {"OK again", [](DialogRig& t) { t.dialog.OnCommand(IdcOk); }, 1, 0},
        {"Apply", [](DialogRig& t) { t.dialog.OnCommand(IdcApply); }, 1, 0},
        {"save as", [](DialogRig& t) { t.dialog.OnCommand(IdcFirstSaveProfile); }, 1, 0},
        {"posted OK", [](DialogRig& t) { t.dialog.OnMessage(WmCommand, IdcOk, 0); }, 1, 0},
        {"the check of the opening",
         [](DialogRig& t) { t.dialog.OnMessage(MsgValidateShownValues, 0, 0); }, 1, 0},
        {"Cancel", [](DialogRig& t) { t.dialog.OnCommand(IdcCancel); }, 1, IdcCancel},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        DialogRig t;
        // Default settings have no address, so the OK below is refused and raises the box during
        // which the request arrives.
        t.dialog.Values = Settings{};
        t.Open();
        // Stands in for the box's modal loop, which would deliver the command to the dialog in the
        // middle of its own OK handling. The box has to be set up before OK is sent.
        t.boxes.whileShown = [&] { test.request(t); };
        t.dialog.OnCommand(IdcOk);
        EXPECT_EQ(t.boxes.shown.size(), test.boxes);
        EXPECT_EQ(t.view.endedWith, test.endedWith);
        // Even the Apply case must not reach the host, since the dialog is still busy with the
        // refused OK.
        EXPECT_TRUE(t.host.calls.empty());
        // Once the box is answered, the dialog takes commands again.
        t.dialog.OnCommand(IdcApply);
        // The added box is Apply's own refusal of the same empty address, which shows that the
        // dialog stopped holding commands back.
        EXPECT_EQ(t.boxes.shown.size(), test.boxes + 1);
    }
}

TEST_F(SettingsDialogTest, DeviceLabelsFollowTheSlots) {
    devices.slotStates[0].Name = "Keys";
    // No present device, but the name of the one the slot held, so the label can still say which
    // device is missing.
    devices.slotStates[1] = {std::nullopt, true, "Pads"};
    devices.slotStates[3] = {std::nullopt, true, "Faders"};
    devices.slotStates[4].Awaited = true; // selected, and absent since the start
    // Slot 3 is the only one not selected. Together with the slot states this covers a present
    // device, a lost one, a selected slot without any device, a lost but unselected one, and one
    // absent since the start.
    dialog.Values.Devices = {true, true, true, false, true};
    Open();
    EXPECT_EQ(C(1001).text, "Dev. 0 - Keys");
    EXPECT_TRUE(C(1001).enabled);
    EXPECT_EQ(C(1002).text, "Dev. 1 - Pads (missing)");
    EXPECT_TRUE(C(1002).enabled);
    EXPECT_EQ(C(1003).text, "Dev. 2 - Not Defined"); // checked without a device: can be unticked
    EXPECT_TRUE(C(1003).enabled);
    EXPECT_EQ(C(1004).text, "Dev. 3 - Not Defined"); // lost but not selected
    EXPECT_FALSE(C(1004).enabled);
    EXPECT_EQ(C(1005).text, "Dev. 4 - selected device (missing)");
    EXPECT_TRUE(C(1005).enabled);

    // Unticking the missing device and applying removes it from the selection; each ticked
    // slot takes the name of the device it shows or waits for, none when it knows none.
    Tick(1002, false);
    // Apply reads the boxes, so the untick above reaches the live settings only here.
    dialog.OnCommand(IdcApply);
    EXPECT_FALSE(host.live.Devices[1]);
    // Slot 0 gives "Keys". Slot 1 was unticked, slot 2 knows no device, slot 3 is not selected
    // although it knows "Faders", and slot 4 waits for a device without knowing its name, so these
    // four stay empty.
    EXPECT_EQ(host.live.DeviceNames, (DeviceSlotNames{"Keys", "", "", "", ""}));

    // Message 1030: the device came back.
    devices.slotStates[1] = {"Pads", false, "Pads"};
    // The fake slot has already changed, but the label follows only when this message makes the
    // dialog read the slots again.
    dialog.OnMessage(MsgDeviceListsChanged, 0, 0);
    EXPECT_EQ(C(1002).text, "Dev. 1 - Pads");
    // Slot 1 is no longer selected, so the box is now enabled because its device is present.
    EXPECT_TRUE(C(1002).enabled);
}

// A missing slot is named as the tray's notices name it: the name the settings keep for it, else
// the name of the device it held, else "selected device".
TEST_F(SettingsDialogTest, AMissingSlotIsNamedAsTheNoticesNameIt) {
    devices.slotStates[0] = {std::nullopt, true, "Pads"};
    devices.slotStates[1] = {std::nullopt, true, "Pads"};
    devices.slotStates[2].Awaited = true;
    devices.slotStates[3].Awaited = true;
    dialog.Values.Devices = {true, true, true, true, false};
    // Slots 0 and 1 both held "Pads". Slot 0 has no kept name and shows that one, while slot 1
    // shows its kept "Pads 2". Slot 2 has only a kept name, and slot 3 has neither, which leaves
    // the general wording.
    dialog.Values.DeviceNames = {"", "Pads 2", "Drums", "", ""};
    Open();
    EXPECT_EQ(C(1001).text, "Dev. 0 - Pads (missing)");
    EXPECT_EQ(C(1002).text, "Dev. 1 - Pads 2 (missing)");
    EXPECT_EQ(C(1003).text, "Dev. 2 - Drums (missing)");
    EXPECT_EQ(C(1004).text, "Dev. 3 - selected device (missing)");
}

// Without its MIDI system the list is empty, and its first row says why.
TEST_F(SettingsDialogTest, AnEmptyDeviceListSaysWhy) {
    devices.absence = IdsNoJackServer;
    // Only slot 1 is selected, so the first row is free to carry the reason and the second shows
    // that a selected box can still be unticked.
    dialog.Values.Devices = {false, true, false, false, false};
    Open();
    EXPECT_EQ(C(1001).text, "Dev. 0 - no JACK server is running");
    EXPECT_FALSE(C(1001).enabled);
    EXPECT_EQ(C(1002).text, "Dev. 1 - Not Defined");
    EXPECT_TRUE(C(1002).enabled);
    // Once there is no reason to give, the first row falls back to the usual text for an empty
    // slot.
    devices.absence = 0;
    dialog.OnMessage(MsgDeviceListsChanged, 0, 0);
    EXPECT_EQ(C(1001).text, "Dev. 0 - Not Defined");
}

// The list shows each port with its device where the platform names one; the settings keep the
// port's name.
TEST_F(SettingsDialogTest, PortListWithTheMissingPortEntry) {
    dialog.Values.ComEnable = true;
    dialog.Values.Com.ComPort = "COM7";
    ports.devices = {{"COM3", "/dev/ttyUSB0"}};
    Open();
    // The missing port comes after the enumerated ones, so with two real ports it stands at index
    // 2, and it is selected because it is the configured port.
    EXPECT_EQ(C(IdcComPort).entries,
              (std::vector<std::string>{"COM1", "COM3 (/dev/ttyUSB0)", "COM7 (missing)"}));
    EXPECT_EQ(C(IdcComPort).selected, 2);
    EXPECT_EQ(dialog.MissingPortIndex(), 2);

    // Choosing the missing entry keeps the port; a real one takes its place.
    dialog.OnSelectionChanged(IdcComPort);
    EXPECT_EQ(dialog.Values.Com.ComPort, "COM7");
    view.controls[IdcComPort].selected = 1;
    dialog.OnSelectionChanged(IdcComPort);
    // The stored value is the bare name, not the list text "COM3 (/dev/ttyUSB0)"; with the label
    // in the settings the port would not be found again.
    EXPECT_EQ(dialog.Values.Com.ComPort, "COM3");

    // Refresh: the port is listed now and no missing entry is added.
    dialog.OnCommand(IdcComRefresh);
    EXPECT_EQ(C(IdcComPort).entries, (std::vector<std::string>{"COM1", "COM3 (/dev/ttyUSB0)"}));
    EXPECT_EQ(C(IdcComPort).selected, 1);
    // -1 means that the list has no missing entry.
    EXPECT_EQ(dialog.MissingPortIndex(), -1);
}

TEST_F(SettingsDialogTest, NoPortsAtAllDisableTheComGroup) {
    ports.ports.clear();
    // Enabled in the values, yet shown unticked below, because there is no port the switches could
    // use.
    dialog.Values.ComEnable = true;
    Open();
    EXPECT_TRUE(C(IdcComPort).entries.empty());
    EXPECT_FALSE(C(IdcComPort).enabled);
    EXPECT_FALSE(C(IdcComEnable).checked);
    // The group's box and the refresh button stay usable, so the operator can plug in a port and
    // look for it without reopening the dialog.
    EXPECT_TRUE(C(IdcComEnable).enabled);
    EXPECT_TRUE(C(IdcComRefresh).enabled);
    for (int id : {IdcComDevice, IdcCts, IdcCtsMute, IdcRi, IdcRiMute, IdcRtsOn, IdcDtrOn}) {
        EXPECT_FALSE(C(id).enabled) << id;
    }
    // Walks the lamps by number, which relies on their ids being consecutive from CTS to RI.
    for (int lamp = IdcCtsLamp; lamp <= IdcRiLamp; ++lamp) {
        EXPECT_EQ(C(lamp).state, LampState::Disabled);
        EXPECT_EQ(C(lamp).colour, LampColour::Green);
        EXPECT_EQ(C(lamp).shape, LampShape::Square);
    }
}

TEST_F(SettingsDialogTest, MuteBoxesFollowTheirSwitchBoxes) {
    dialog.Values.ComEnable = true;
    // A listed port, because without one the whole group would be disabled and the mute boxes
    // could not be seen following their switches.
    dialog.Values.Com.ComPort = "COM1";
    dialog.Values.Com.Cts = true;
    dialog.Values.Com.CtsMute = true;
    dialog.Values.Com.DcdMute = true; // remembered, but its switch is off
    Open();
    EXPECT_TRUE(C(IdcCtsMute).checked);
    EXPECT_TRUE(C(IdcCtsMute).enabled);
    EXPECT_FALSE(C(IdcDcdMute).checked);
    EXPECT_FALSE(C(IdcDcdMute).enabled);
    EXPECT_EQ(C(IdcCtsLamp).state, LampState::Off);

    // Unticking the switch clears and greys its mute box, but the dialog remembers the mute state
    // and shows it again when the switch is ticked.
    Tick(IdcCts, false);
    EXPECT_FALSE(C(IdcCtsMute).checked);
    EXPECT_FALSE(C(IdcCtsMute).enabled);
    Tick(IdcCts, true);
    EXPECT_TRUE(C(IdcCtsMute).checked);

    // A mute box ticked after the last reading is forgotten when its switch goes off and on.
    Tick(IdcDsr, true);
    // Written into the view without a command, so the dialog has not read it. Switching DSR off
    // and on therefore brings back the older, unticked state.
    view.controls[IdcDsrMute].checked = true;
    Tick(IdcDsr, false);
    Tick(IdcDsr, true);
    EXPECT_FALSE(C(IdcDsrMute).checked);

    // Unticking the group disables every line; ticking it again brings the mute states back.
    Tick(IdcComEnable, false);
    EXPECT_FALSE(C(IdcCts).enabled);
    EXPECT_FALSE(C(IdcCtsMute).enabled);
    EXPECT_EQ(C(IdcCtsLamp).state, LampState::Disabled);
    Tick(IdcComEnable, true);
    EXPECT_TRUE(C(IdcCtsMute).checked);
    EXPECT_TRUE(C(IdcCtsMute).enabled);
}

TEST_F(SettingsDialogTest, MessagesFromTheMainWindow) {
    Open();
    // The text is kept in the host; the message only tells the dialog to fetch it.
    host.lastCommandText = "AUXMIDI/1/144/60/100";
    dialog.OnMessage(MsgCommandTextChanged, 0, 1);
    EXPECT_EQ(C(IdcLastCommand).text, "AUXMIDI/1/144/60/100");

    // A switch lights its lamp even while the COM group is unticked.
    ASSERT_FALSE(C(IdcComEnable).checked);
    // The first parameter is the line's index, where 2 is DSR, and the second is 1 for on and 0
    // for off.
    dialog.OnMessage(MsgSwitchLamp, 2, 1);
    EXPECT_EQ(C(IdcDsrLamp).state, LampState::On);
    EXPECT_EQ(C(IdcDsrLamp).colour, LampColour::Green);
    EXPECT_EQ(C(IdcDsrLamp).shape, LampShape::Square);
    dialog.OnMessage(MsgSwitchLamp, 2, 0);
    // Switching off leaves the lamp at Off and not at Disabled, although the group is still
    // unticked.
    EXPECT_EQ(C(IdcDsrLamp).state, LampState::Off);
    dialog.OnMessage(MsgSwitchLamp, 4, 1); // no such line
    // Index 4 lies past the last line, so it is ignored and the RI lamp keeps the state it had
    // from the opening.
    EXPECT_EQ(C(IdcRiLamp).state, LampState::Disabled);

    // 1030 enumerates the ports again and keeps the mute states shown.
    ports.ports = {"COM2"};
    // Opening has already enumerated the ports, so the test compares with the count from here and
    // not with a fixed number.
    const int before = ports.enumerations;
    dialog.OnMessage(MsgDeviceListsChanged, 0, 0);
    EXPECT_EQ(ports.enumerations, before + 1);
    EXPECT_EQ(C(IdcComPort).entries, std::vector<std::string>{"COM2"});
}

TEST_F(SettingsDialogTest, DefaultButtons) {
    Open();
    // Each entry pairs a button with the box it fills and the text expected there. The address
    // comes from the rig's function and not from the dialog's value 192.168.1.255.
    const std::vector<std::pair<int, std::pair<int, std::string>>> cases = {
        {IdcDefaultBroadcastAddress, {IdcBroadcastAddress, "10.0.0.255"}},
        {IdcDefaultPort, {IdcPort, "9871"}},
        {IdcDefaultApplicationId, {IdcApplicationId, "MIDI"}},
        {IdcDefaultTextCmd, {IdcTextCmd, "AUXMIDI"}},
    };
    for (const auto& [button, result] : cases) {
        // Overwrites the box first, so the expected text can only come from the button.
        Type(result.first, "x");
        dialog.OnCommand(button);
        EXPECT_EQ(C(result.first).text, result.second);
    }
}

class ProfileButtonsTest : public SettingsDialogTest {
protected:
    // n counts the profiles from 1, hence the minus one. Shift is set before the command, because
    // the same button saves without it and renames or deletes with it.
    void ClickSave(int n, bool shift) {
        view.shift = shift;
        dialog.OnCommand(IdcFirstSaveProfile + n - 1);
    }
};

TEST_F(ProfileButtonsTest, CaptionsAndEnablingFollowTheIni) {
    // Only slot 2 has a section, so its neighbours show how undefined slots look.
    ini.SetText("[Profile2]\nName=Contest\n");
    Open();
    // Load buttons start at 1501 and save buttons at 1601, and both show the slot's name, or
    // "Profile n" without one. An undefined slot disables only its load button, since saving is
    // how it gets defined.
    EXPECT_EQ(C(1501).text, "Profile 1");
    EXPECT_FALSE(C(1501).enabled);
    EXPECT_TRUE(C(1601).enabled);
    EXPECT_EQ(C(1502).text, "Contest");
    EXPECT_TRUE(C(1502).enabled);
    EXPECT_EQ(C(1602).text, "Contest");
    EXPECT_EQ(C(1608).text, "Profile 8");
}

TEST_F(ProfileButtonsTest, LoadFillsTheBoxesWithTheProfileAndItsDefaults) {
    // The section holds nothing but a name, so every value loaded below is a profile's default.
    ini.SetText("[Profile3]\nName=Bare\n");
    Open();
    // A leftover that loading has to replace: a missing key empties the box and does not keep what
    // was typed.
    Type(IdcTextCmd, "XYZ");
    dialog.OnCommand(1503);
    EXPECT_EQ(C(IdcBroadcastAddress).text, "127.255.255.255");
    EXPECT_EQ(C(IdcPort).text, "9871");
    EXPECT_EQ(C(IdcApplicationId).text, "");
    EXPECT_EQ(C(IdcTextCmd).text, "");
    EXPECT_EQ(C(IdcDestination).text, "");
    // Loading only fills the boxes, and the focus moves to Apply because the values take effect
    // there. The host has not been called.
    EXPECT_EQ(view.focus, IdcApply);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(dialog.ValidateDialog()); // the empty text command is valid
}

TEST_F(ProfileButtonsTest, SaveAsNamesANewSlotAndOverwritesADefinedOne) {
    Open();
    prompt.answers = {std::string("Contest")};
    ClickSave(1, false);
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].captionId, 112);
    EXPECT_EQ(prompt.asked[0].promptId, 113);
    // Compares the whole file, which fixes the order of the keys and shows that the empty
    // destination is written too.
    EXPECT_EQ(ini.Text(), "[Profile1]\nName=Contest\nBroadcastAddress=192.168.1.255\nPort=9871\n"
                          "ApplicationId=MIDI\nTextCmd=AUXMIDI\nDestination=\n");
    EXPECT_EQ(C(1501).text, "Contest");
    EXPECT_TRUE(C(1501).enabled);
    EXPECT_EQ(view.focus, IdcApply);

    Type(IdcPort, "9000");
    ClickSave(1, false);
    EXPECT_EQ(prompt.asked.size(), 1u); // no question for a defined slot
    // Reads the slot back from the ini file, so this checks what was stored and not what the boxes
    // show.
    EXPECT_EQ(ReadProfile(ini.Ini(), 1).Port, 9000);
    EXPECT_EQ(ReadProfile(ini.Ini(), 1).Name, "Contest");
}

TEST_F(ProfileButtonsTest, SaveAsWritesNothingWhenCancelledBlankOrInvalid) {
    Open();
    // The first answer is a cancelled prompt and the second a confirmed but empty name; neither
    // may create the slot.
    prompt.answers = {std::nullopt, std::string("")};
    ClickSave(2, false);
    ClickSave(2, false);
    EXPECT_EQ(prompt.asked.size(), 2u);
    // Reset so that the focus checked below must come from the refused value.
    view.focus = 0;
    // The device number is not among the keys a profile stores, yet an invalid one still stops the
    // save. The check comes before the question for a name, so the number of prompts stays at 2.
    Type(IdcComDevice, "9");
    ClickSave(2, false);
    EXPECT_EQ(prompt.asked.size(), 2u);
    EXPECT_EQ(view.focus, IdcComDevice);
    EXPECT_EQ(ini.Text(), "");
    EXPECT_FALSE(C(1502).enabled);
}

TEST_F(ProfileButtonsTest, ShiftClickRenamesOrDeletes) {
    // The port is there to show that a rename keeps the other keys of the section.
    ini.SetText("[Profile3]\nName=Old\nPort=9000\n");
    Open();

    // An undefined slot: string 117 and nothing else.
    ClickSave(1, true);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "You need to create a profile by saving it before renaming.");
    // The notice takes the place of the name prompt; an undefined slot has nothing to rename.
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_EQ(view.focus, IdcApply);

    // The fake prompt's next answer, which has to be set before the click that uses it.
    prompt.answers = {std::string("New")};
    ClickSave(3, true);
    ASSERT_FALSE(prompt.asked.empty());
    EXPECT_EQ(prompt.asked.back().promptId, 115);
    // Renaming starts from the current name, so the operator can edit it or clear it to delete the
    // profile.
    EXPECT_EQ(prompt.asked.back().initialText, "Old");
    EXPECT_EQ(C(1503).text, "New");
    EXPECT_EQ(ReadProfile(ini.Ini(), 3).Port, 9000);

    // An empty name asks; No keeps the slot, Yes removes the section.
    boxes.questionAnswer = MessageBoxAnswer::No;
    prompt.answers = {std::string("")};
    ClickSave(3, true);
    // The question quotes "New", the name given by the rename above and not the one the file
    // started with.
    EXPECT_EQ(boxes.shown.back().text, "Do you really want to delete this profile?\n\n\"New\"");
    EXPECT_EQ(boxes.shown.back().buttons, MessageBoxButtons::YesNo);
    EXPECT_EQ(ReadProfileName(ini.Ini(), 3), "New");

    boxes.questionAnswer = MessageBoxAnswer::Yes;
    prompt.answers = {std::string("")};
    ClickSave(3, true);
    // The whole section is gone, its port included, and the buttons return to the state of an
    // undefined slot.
    EXPECT_EQ(ini.Text().find("Profile3"), std::string::npos);
    EXPECT_EQ(C(1503).text, "Profile 3");
    EXPECT_FALSE(C(1503).enabled);
}

// Save as into a file that its owner made read-only: the operator is told, and the button keeps
// the caption of the slot as the file holds it.
TEST_F(ProfileButtonsTest, AFailedSaveAsIsToldAndTheButtonKeepsItsCaption) {
    // Some content to begin with, so the last check can show that a failed save left the file as
    // it was.
    ini.SetText("[Network]\nPort=9871\n");
    ini.MakeReadOnlyTellingFailuresIn(boxes);
    Open();
    for (const char* name : {"Encore", "Encore"}) { // the second failure is told too
        prompt.answers = {std::string(name)};
        // Cleared in each round, so the count of 1 belongs to that round's failure alone.
        boxes.shown.clear();
        ClickSave(7, false);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].icon, MessageBoxIcon::Warning);
        EXPECT_EQ(boxes.shown[0].text, "The profile \"Encore\" could not be saved in " +
                                           ini.Path() + ": the file is read-only.");
        // The caption is taken from what the file holds and not from the name just entered, so the
        // slot still looks undefined and cannot be loaded.
        EXPECT_EQ(C(1607).text, "Profile 7");
        EXPECT_EQ(C(1507).text, "Profile 7");
        EXPECT_FALSE(C(1507).enabled);
    }
    EXPECT_EQ(ini.Text(), "[Network]\nPort=9871\n");
}

// A runner's modal run: the logic opens with the values it is given, and only OK gives its
// choices back (Cancel, the close request and a dialog that could not be made leave them).
TEST_F(SettingsDialogTest, ModalRunOpensWithTheValuesAndOnlyOkGivesTheChoicesBack) {
    // How the run ends, whether that counts as OK, and the port the caller must find afterwards.
    // -1 stands for a dialog that could not be made.
    struct Case {
        int endedBy;
        bool ok;
        std::int32_t port;
    };
    for (const Case c :
         {Case{IdcOk, true, 9000}, Case{IdcCancel, false, 9871}, Case{-1, false, 9871}}) {
        SettingsDialogValues values;
        values.Values.Port = 9871;
        values.VersionLine = "nkMidi 1.3.0 - nkCom 2.0.8.0";
        values.ValidateOnOpen = true;
        // Clears what the previous round left, so the values seen inside the run can only come
        // from RunSettingsDialog.
        dialog.Values = Settings{};
        dialog.StatusText.clear();
        dialog.ValidateOnOpen = false;
        // Stands in for the modal loop: it is called after the values were handed to the dialog,
        // changes the port as an operator would, and returns the id that ended the dialog.
        const bool ok = RunSettingsDialog(dialog, values, [&] {
            EXPECT_EQ(dialog.Values.Port, 9871);
            EXPECT_EQ(dialog.StatusText, "nkMidi 1.3.0 - nkCom 2.0.8.0");
            EXPECT_TRUE(dialog.ValidateOnOpen);
            dialog.Values.Port = 9000;
            return c.endedBy;
        });
        EXPECT_EQ(ok, c.ok) << c.endedBy;
        // The port was set to 9000 in each round, so finding 9871 after Cancel or -1 shows that
        // the dialog's copy was not handed back.
        EXPECT_EQ(values.Values.Port, c.port) << c.endedBy;
        EXPECT_EQ(values.VersionLine, "nkMidi 1.3.0 - nkCom 2.0.8.0");
    }
}

} // namespace
} // namespace nkmidi::test
