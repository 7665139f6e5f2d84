// The Win32 views of the program's dialogs, driven as a user drives them: the name prompt,
// the COM port opening error dialog with its three answers, and the settings dialog with
// typing, Apply, OK, the validation messages and the messages of the main window.
#include "DialogDriver.h"
#include "DialogWineChecks.h"
#include "WindowsTestSupport.h"

#include "../config/ConfigFakes.h"
#include "../settings/SettingsDialogFakes.h"
#include "base/WindowMessages.h"
#include "config/IniAccess.h"
#include "config/IniNameTable.h"
#include "res/ControlIds.h"
#include "res/Strings.h"
#include "settings/win/Win32GenericStringDialog.h"
#include "settings/win/Win32SettingsDialog.h"
#include "switches/win/Win32ComPortErrorDialog.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

using wintest::Check;

namespace nkmidi::wintests {

namespace {

using test::FakeComPorts;
using test::FakeDeviceSlots;
using test::FakeDialogHost;
using test::FakeMessageBoxes;

// The copy into a std::string gives RunWithScript a caption of its own type, whatever string type
// LoadString returns.
std::string Caption(int stringId) {
    return std::string(LoadString(stringId));
}

// With no box shown yet it gives "(none)", which keeps back() off an empty list and lets a failed
// check still print something readable.
std::string LastBox(const FakeMessageBoxes& boxes) {
    return boxes.shown.empty() ? std::string("(none)") : boxes.shown.back().text;
}

// Ask runs inside RunWithScript while the script acts on the open dialog, so each script has to
// end the dialog itself. The result is nullopt after a cancel and a string, perhaps an empty one,
// after OK. The boxes belong to the caller and keep their messages from one call to the next.
std::optional<std::string> AskName(FakeMessageBoxes& boxes, int promptId,
                                   const std::string& initial,
                                   const std::function<void(HWND)>& script) {
    Win32NamePrompt prompt(boxes);
    std::optional<std::string> answer;
    RunWithScript(
        Caption(IdsSetProfileNameCaption),
        [&] { answer = prompt.Ask(IdsSetProfileNameCaption, promptId, initial); }, script);
    return answer;
}

} // namespace

// Four prompts are opened one after the other, each ended in another way: Enter, Escape, the OK
// button and the close box.
void CheckNamePrompt() {
    FakeMessageBoxes boxes;
    auto answer = AskName(boxes, IdsEnterProfileName, "", [](HWND dialog) {
        Check(TextOf(dialog, IdcNamePrompt) == LoadString(IdsEnterProfileName),
              "name prompt: the prompt text");
        Check(FocusedControl(dialog) == IdcNameValue, "name prompt: the focus is in the box");
        // Two spaces in front and a tab and a space behind: the answer must lose all four but keep
        // the blanks inside "Live set 2".
        Type(dialog, IdcNameValue, "  Live set 2\t ");
        PressKey(dialog, VK_RETURN);
    });
    Check(answer == "Live set 2", "name prompt: Enter gives the name without the blanks around");

    answer = AskName(boxes, IdsEnterProfileNameOrEmpty, "Old name", [](HWND dialog) {
        Check(TextOf(dialog, IdcNameValue) == "Old name", "name prompt: the initial text");
        // 85 characters are sent and 80 stay, so typing alone cannot bring up the length message;
        // the last prompt below reaches it another way.
        Type(dialog, IdcNameValue, std::string(85, 'x'));
        Check(TextOf(dialog, IdcNameValue).size() == 80, "name prompt: typing stops at 80");
        PressKey(dialog, VK_ESCAPE);
    });
    Check(!answer.has_value(), "name prompt: Escape cancels");

    // OK on three blanks gives an empty string, not nullopt: the caller can tell an empty name
    // from a cancelled prompt.
    answer = AskName(boxes, IdsEnterProfileName, "   ", [](HWND dialog) { Click(dialog, IdcOk); });
    Check(answer == "", "name prompt: only blanks give an empty name");

    // The initial text is not cut at the typing limit, so 81 characters put the box one over it
    // and OK has to refuse them.
    answer = AskName(boxes, IdsEnterProfileName, std::string(81, 'y'), [&](HWND dialog) {
        Click(dialog, IdcOk);
        Check(IsWindow(dialog) != FALSE, "name prompt: a text over 80 keeps the prompt open");
        // The refused OK left the dialog open; without this close Ask would not return.
        SendMessageA(dialog, WM_CLOSE, 0, 0);
    });
    Check(LastBox(boxes) == "Enter no more than 80 characters.",
          "name prompt: the length message, got " + LastBox(boxes));
    Check(!answer.has_value(), "name prompt: the close box cancels");
}

// Each way of answering gets a fresh prompt, since an answer ends the dialog. Enter must pick the
// choice for this session only, while Escape and the IdcCancel button must both give the permanent
// one.
void CheckComPortErrorDialog() {
    struct Case {
        const char* name;
        std::function<void(HWND)> answer;
        ComPortErrorChoice expected;
    };
    const Case cases[] = {
        {"Enter on opening", [](HWND dialog) { PressKey(dialog, VK_RETURN); },
         ComPortErrorDisableForSession},
        {"Retry button", [](HWND dialog) { Click(dialog, IdcComPortErrorRetry); },
         ComPortErrorRetry},
        {"Escape", [](HWND dialog) { PressKey(dialog, VK_ESCAPE); },
         ComPortErrorDisablePermanently},
        {"permanent button", [](HWND dialog) { Click(dialog, IdcCancel); },
         ComPortErrorDisablePermanently},
    };
    for (const Case& test : cases) {
        Win32ComPortErrorPrompt prompt(nullptr);
        // Value-initialised, so the comparison after the run reads a defined value in any case.
        ComPortErrorChoice choice{};
        RunWithScript(
            std::string(kComPortErrorCaption), [&] { choice = prompt.AskComPortError("COM12"); },
            [&](HWND dialog) {
                Check(TextOf(dialog, IdcComPortErrorMessage) == "Unable to open COM12.",
                      "COM port error dialog: the port's line");
                // STM_GETICON returns the icon's handle, or zero when the static control has none.
                Check(SendDlgItemMessageA(dialog, IdcComPortErrorIcon, STM_GETICON, 0, 0) != 0,
                      "COM port error dialog: the error icon");
                // This focus is what makes the first case work: Enter, pressed with nothing else
                // touched, answers with this button.
                Check(FocusedControl(dialog) == IdcOk,
                      "COM port error dialog: the focus on the default button");
                // The answer comes last because it closes the dialog, and the checks above need
                // its controls.
                test.answer(dialog);
            });
        Check(choice == test.expected, std::string("COM port error dialog: ") + test.name);
    }
}

namespace {

// Members are built in the order they are declared. The ini access takes the name table and the
// file, the name prompt takes the boxes, and the dialog takes almost all of them, so it must stay
// last; it is then also destroyed first.
struct SettingsRig {
    FakeDialogHost host;
    FakeDeviceSlots devices;
    FakeComPorts ports;
    FakeMessageBoxes boxes;
    IniNameTable names = BuildIniNameTable();
    IniFile file;
    IniAccess ini;
    Win32NamePrompt prompt{boxes};
    Win32SettingsDialog dialog;

    // The function at the end of the parts returns a fixed address, so what it gives does not
    // depend on the network of the machine running the checks.
    explicit SettingsRig(const std::string& iniPath)
        : file(iniPath), ini(names, file),
          dialog(SettingsDialogParts{host, devices, ports, ini, boxes, prompt,
                                     [] { return std::string("127.255.255.255"); }}) {}
};

// x and y count from the top left corner of the control's own client area. GetPixel gives
// CLR_INVALID for a point outside the visible region, so a covered or hidden control fails a
// colour check.
COLORREF PixelOf(HWND dialog, int control, int x, int y) {
    const HWND item = GetDlgItem(dialog, control);
    const HDC dc = GetDC(item);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(item, dc);
    return colour;
}

} // namespace

// The tool tip text of a control of the dialog, from the tool tip window the dialog owns; empty
// when it has none.
std::string ToolTipOf(HWND dialog, int control) {
    // With a null parent FindWindowExA goes through the top-level windows, and passing the last
    // one found continues the search behind it. Tool tips of other programs turn up too, so the
    // owner is compared before a message with a pointer into this process is sent.
    for (HWND tips = FindWindowExA(nullptr, nullptr, TOOLTIPS_CLASSA, nullptr); tips != nullptr;
         tips = FindWindowExA(nullptr, tips, TOOLTIPS_CLASSA, nullptr)) {
        if (GetWindow(tips, GW_OWNER) != dialog) {
            continue;
        }
        char text[256] = {};
        TOOLINFOA tool{};
        // The size of the structure without its later members, which older versions of the common
        // controls accept as well as newer ones.
        tool.cbSize = TTTOOLINFOA_V1_SIZE;
        // With this flag uId holds a window handle, not a number. It must match the way the tool
        // was added, or the tool is not found.
        tool.uFlags = TTF_IDISHWND;
        tool.hwnd = dialog;
        tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(dialog, control));
        tool.lpszText = text;
        // Zero means that this window has no such tool, and the search goes on with the next tool
        // tip window of the dialog.
        if (SendMessageA(tips, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&tool)) != 0) {
            return text;
        }
    }
    return {};
}

// One long session with one dialog, whose steps build on each other. The port goes from 9871 over
// the refused "abc" to 9872, the text command from AUXMIDI over AUX1 and the refused "a-b" to
// LIVE; the checks at the end expect what these steps left behind.
void CheckSettingsDialog() {
    char folder[MAX_PATH] = {};
    GetTempPathA(sizeof folder, folder);
    SettingsRig rig(std::string(folder) + "nkMidiDialogsWineTest.ini");
    // A file left by an earlier run that broke off would bring its own values into this one.
    DeleteFileA(rig.file.Path().c_str());
    // Profile names are counted from 1 and the buttons from 0: Profile2 belongs to
    // IdcFirstLoadProfile + 1, and Profile3 to IdcFirstLoadProfile + 2.
    WritePrivateProfileStringA("Profile2", "Name", "Rock & Roll", rig.file.Path().c_str());
    const std::string longName = "Long Pedal Board Name Here 123 X, second set";
    WritePrivateProfileStringA("Profile3", "Name", longName.c_str(), rig.file.Path().c_str());
    // COM3, the configured port below, is second in this list, hence the selected index 1 expected
    // further down.
    rig.ports.ports = {"COM1", "COM3"};
    rig.host.lastCommandText = "AUXMIDI/1/144/60/100";
    // A reference to the settings inside the dialog, not a copy: the checks after the run read the
    // dialog's result through it.
    Settings& values = rig.dialog.Logic().Values;
    values.BroadcastAddress = "127.255.255.255";
    values.Port = 9871;
    values.ApplicationId = "MIDI";
    values.TextCmd = "AUXMIDI";
    values.ComEnable = true;
    values.Com.ComPort = "COM3";
    values.Com.ComDevice = 10;
    values.Com.Cts = true;
    rig.dialog.Logic().StatusText = "nkMidi 1.3.0 - nkCom 2.0.8.0";
    rig.host.ready = true;
    // The host starts with the same values as the dialog, so the differences checked after Apply
    // come from what was typed.
    rig.host.live = values;

    INT_PTR result = 0;
    RunWithScript(
        "nkMidi", [&] { result = rig.dialog.RunModal(nullptr); },
        [&](HWND dialog) {
            // Its buttons show a profile name with & as typed: the window text doubles it.
            Check(TextOf(dialog, IdcFirstLoadProfile + 1) == "Rock && Roll" &&
                      TextOf(dialog, IdcFirstSaveProfile + 1) == "Rock && Roll",
                  "settings: a profile name with & shows as typed on its buttons");
            // A name too long for its button keeps its start, with the whole name as a tip; a
            // name that fits stays centred.
            const auto alignment = [&](int control) {
                // BS_CENTER is 0x300, both the BS_LEFT bit 0x100 and the BS_RIGHT bit 0x200, so it
                // also serves as the mask for the alignment. Only a button aligned left gives
                // exactly BS_LEFT.
                return GetWindowLongPtrA(GetDlgItem(dialog, control), GWL_STYLE) & BS_CENTER;
            };
            Check(alignment(IdcFirstLoadProfile + 2) == BS_LEFT &&
                      alignment(IdcFirstSaveProfile + 2) == BS_LEFT &&
                      alignment(IdcFirstLoadProfile + 1) != BS_LEFT,
                  "settings: a long profile name keeps its start on its buttons");
            Check(ToolTipOf(dialog, IdcFirstLoadProfile + 2) == longName &&
                      ToolTipOf(dialog, IdcFirstLoadProfile + 1).empty(),
                  "settings: the whole long name is the button's tool tip, got " +
                      ToolTipOf(dialog, IdcFirstLoadProfile + 2));
            RECT own;
            RECT area;
            GetWindowRect(dialog, &own);
            SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
            // The sums of opposite edges are twice the centres, so a difference of 4 allows the
            // dialog to be 2 pixels off the middle of the work area, enough for rounding.
            Check(std::abs((own.left + own.right) - (area.left + area.right)) <= 4 &&
                      std::abs((own.top + own.bottom) - (area.top + area.bottom)) <= 4 &&
                      (GetWindowLongPtrA(dialog, GWL_EXSTYLE) & WS_EX_APPWINDOW) != 0,
                  "settings: without an owner it opens in the middle, with a taskbar button");
            Check(TextOf(dialog, IdcBroadcastAddress) == "127.255.255.255" &&
                      TextOf(dialog, IdcPort) == "9871" && TextOf(dialog, IdcComDevice) == "10",
                  "settings: the values in their boxes");
            Check(TextOf(dialog, IdcStatusLine) == "nkMidi 1.3.0 - nkCom 2.0.8.0",
                  "settings: the version line");
            Check(TextOf(dialog, IdcFirstDevice) == "Dev. 0 - Not Defined",
                  "settings: an empty device slot, got " + TextOf(dialog, IdcFirstDevice));
            Check(SendDlgItemMessageA(dialog, IdcComPort, CB_GETCOUNT, 0, 0) == 2 &&
                      SendDlgItemMessageA(dialog, IdcComPort, CB_GETCURSEL, 0, 0) == 1,
                  "settings: the port list with the configured port selected");
            // The empty device slots are disabled: the first box that takes the focus is next.
            Check(FocusedControl(dialog) == IdcFilterNoteOff,
                  "settings: the focus on the first enabled box");

            Type(dialog, IdcPort, "abc");
            Click(dialog, IdcApply);
            Check(LastBox(rig.boxes) == "Enter an integer.",
                  "settings: a port that is no number, got " + LastBox(rig.boxes));
            Check(FocusedControl(dialog) == IdcPort, "settings: the focus on the port box");
            // EM_GETSEL returns the start in the low word and the end in the high word: 0 and 3
            // cover the whole of "abc".
            const LRESULT selection = SendDlgItemMessageA(dialog, IdcPort, EM_GETSEL, 0, 0);
            Check(LOWORD(selection) == 0 && HIWORD(selection) == 3,
                  "settings: the port's text selected");

            Type(dialog, IdcPort, "9872");
            Type(dialog, IdcTextCmd, "aux1");
            // Checked before Apply, so the capitals must come from the typing and not from taking
            // the values over.
            Check(TextOf(dialog, IdcTextCmd) == "AUX1", "settings: the text command in capitals");
            Click(dialog, IdcApply);
            Check(rig.host.live.Port == 9872 && rig.host.live.TextCmd == "AUX1",
                  "settings: Apply takes the values over");
            const std::vector<std::string> calls = rig.host.Names();
            // Exactly one: a restart from the refused "abc" or a second one for the same change
            // would fail here too.
            Check(std::count(calls.begin(), calls.end(), "RestartNetwork") == 1,
                  "settings: a changed port restarts the network");
            Check(IsWindow(dialog) != FALSE, "settings: Apply leaves the dialog open");

            Type(dialog, IdcTextCmd, "a-b");
            Click(dialog, IdcOk);
            Check(LastBox(rig.boxes) == LoadString(IdsTextCmdLettersAndDigits),
                  "settings: a text command with a hyphen, got " + LastBox(rig.boxes));
            Check(FocusedControl(dialog) == IdcTextCmd, "settings: the focus on the text command");
            Check(IsWindow(dialog) != FALSE, "settings: OK with an invalid value stays open");

            // The message carries no text; the dialog has to fetch it from the host, where
            // lastCommandText was set before the run.
            SendMessageA(dialog, MsgCommandTextChanged, 0, 1);
            Check(TextOf(dialog, IdcLastCommand) == "AUXMIDI/1/144/60/100",
                  "settings: message 1028 shows the last command");
            // The first argument, 0, stands for the CTS lamp and the second tells whether it is
            // lit.
            SendMessageA(dialog, MsgSwitchLamp, 0, 1);
            // The lamp (8 x 8 dialog units, under 16 pixels) shows its cell from its corner:
            // the green square's face is lit.
            Check(PixelOf(dialog, IdcCtsLamp, 7, 7) == RGB(0, 255, 0),
                  "settings: message 1029 lights the CTS lamp");
            SendMessageA(dialog, MsgSwitchLamp, 0, 0);
            Check(PixelOf(dialog, IdcCtsLamp, 7, 7) == RGB(0, 128, 0), "settings: and puts it out");

            // The switch starts ticked, so one click unticks it. It stays so until OK, which the
            // check after the run relies on.
            Click(dialog, IdcCts);
            Check(IsWindowEnabled(GetDlgItem(dialog, IdcCtsMute)) == FALSE,
                  "settings: unticking a switch disables its mute box");

            // Another port chosen from the list, as the combo box tells its dialog.
            const HWND portList = GetDlgItem(dialog, IdcComPort);
            // CB_SETCURSEL sends no CBN_SELCHANGE to the parent, so the notification has to follow
            // by hand. Index 0 is COM1.
            SendMessageA(portList, CB_SETCURSEL, 0, 0);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IdcComPort, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(portList));

            // The box still holds the refused "a-b"; without a valid command Enter would leave the
            // dialog open and the run would not end.
            Type(dialog, IdcTextCmd, "live");
            PressKey(dialog, VK_RETURN);
        });
    Check(result == IdcOk, "settings: Enter ends the dialog with OK");
    Check(values.TextCmd == "LIVE" && values.Port == 9872 && !values.Com.Cts &&
              values.Com.ComPort == "COM1",
          "settings: OK gives the dialog's values, the port chosen from the list among them");
    DeleteFileA(rig.file.Path().c_str());
}

} // namespace nkmidi::wintests
