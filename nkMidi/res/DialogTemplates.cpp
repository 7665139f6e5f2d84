/*
 * Describes the program's dialogs and tray menu as compile-time tables and hands them out to
 * callers. A dialog is built in two steps: an array of control rows, then a DialogTemplate whose
 * Controls span points into that array, so the array must come first and keep static storage. The
 * style constants at the top are combined into the rows, and the event list's column titles are
 * placed from the same tab stops that the header publishes. The accessors at the end return
 * references and spans to these constants, so there is nothing to initialise or free and the data
 * stays valid while the program runs.
 */
#include "res/DialogTemplates.h"

#include "res/ControlIds.h"

#include <array>

namespace nkmidi {

namespace {

using namespace styles;
using enum ControlClass;

// Base of every control style here. WsChild puts the control inside its dialog, and without
// WsVisible it would be created hidden.
constexpr std::uint32_t kChild = WsChild | WsVisible;
// The low bits of a button style are a kind number, not separate flags, so each constant takes one
// kind. Combining two gives another kind: BsDefPushButton (1) with BsAutoCheckBox (3) is 3, a
// plain check box.
constexpr std::uint32_t kGroupBox = kChild | BsGroupBox;
// WsGroup starts a new arrow-key group, so a label between two sets of controls keeps the arrow
// keys from running from one set into the next. Without WsTabStop the Tab key passes over labels.
constexpr std::uint32_t kLabel = kChild | SsLeft | WsGroup;
// With SsIcon the control draws an icon, so such rows leave Text empty and name a resource in the
// Icon field, if they have one.
constexpr std::uint32_t kIcon = kChild | SsIcon;
// The automatic kind flips its own mark when clicked, so the dialog code needs to read the state
// but not toggle it.
constexpr std::uint32_t kCheckBox = kChild | BsAutoCheckBox | WsTabStop;
constexpr std::uint32_t kButton = kChild | BsPushButton | WsTabStop;
// Enter presses this button when the focus is not on another push button. A dialog can have one at
// most; the About box and the monitor have none.
constexpr std::uint32_t kDefaultButton = kChild | BsDefPushButton | WsTabStop;
// Without EsAutoHScroll, typing would stop when the text reaches the right edge of the box.
constexpr std::uint32_t kEdit = kChild | EsAutoHScroll | WsBorder | WsTabStop;
// Letters are turned into capitals as they are typed, so the user sees the text in its final form.
constexpr std::uint32_t kUpperCaseEdit = kEdit | EsUpperCase;
// The user can pick an entry but not type one. In a combo box row the height covers the opened
// list as well as the closed box.
constexpr std::uint32_t kDropDownList = kChild | CbsDropDownList | WsVScroll | WsTabStop;
// The lamps are static texts that the settings dialog subclasses.
constexpr std::uint32_t kLamp = kLabel;

// The modal dialogs with caption and system menu (close box), in the dialog font.
constexpr std::uint32_t kModalDialog =
    WsPopup | WsCaption | WsSysMenu | DsModalFrame | DsSetFont | DsFixedSys;

// Control ids need to be unique within one dialog only: IdcTitleLabel here and IdcLastCommand in
// the settings dialog are both 1014, so an id means nothing without its dialog. The notice is 19
// units high to hold two lines.
constexpr std::array kAboutControls{
    ControlTemplate{IdcAboutIcon, Static, "", kIcon, 7, 12, 32, 30, 130},
    ControlTemplate{IdcTitleLabel, Static, "nkMidi", kLabel, 45, 7, 181, 11},
    ControlTemplate{IdcLibraryVersion, Static, "nkCom", kLabel, 46, 20, 180, 8},
    ControlTemplate{kNoControlId, Static, kAboutNotice, kLabel, 46, 29, 180, 19},
};

// Unlike the other templates this one carries WsVisible, so the window shows as soon as it is
// created. It has no caption bar and so no close box, and WsExAppWindow gives it a taskbar button.
// The two numbers after that style are the width and height.
constexpr DialogTemplate kAbout{
    102,           "",  WsPopup | WsVisible | DsModalFrame | DsSetFont | DsFixedSys,
    WsExAppWindow, 233, 54,
    kAboutControls};

// Row order is tab order, so moving a row changes how the keyboard walks through the dialog.
// Device, load and save ids are a first id plus a zero-based offset: Profile 6 has offset 5 and
// gets 1506 to load and 1606 to save. Rows with kNoControlId share one id and cannot be looked up
// by it. Style bits depend on the control class: 0x2000 is EsNumber on an edit but BsMultiLine on
// a button. EsNumber refuses typed non-digits, yet does not check the range or pasted text.
constexpr std::array kSettingsControls{
    ControlTemplate{kNoControlId, Button, "MIDI Input Devices", kGroupBox, 7, 7, 224, 98},
    ControlTemplate{IdcFirstDevice + 0, Button, "", kCheckBox, 23, 21, 191, 10},
    ControlTemplate{IdcFirstDevice + 1, Button, "", kCheckBox, 23, 34, 191, 10},
    ControlTemplate{IdcFirstDevice + 2, Button, "", kCheckBox, 23, 47, 191, 10},
    ControlTemplate{IdcFirstDevice + 3, Button, "", kCheckBox, 23, 60, 191, 10},
    ControlTemplate{IdcFirstDevice + 4, Button, "", kCheckBox, 23, 73, 191, 10},
    ControlTemplate{IdcFilterNoteOff, Button, "Filter NOTE OFF messages", kCheckBox, 14, 88, 198,
                    10},
    ControlTemplate{kNoControlId, Button, "COM switches", kGroupBox, 7, 109, 224, 143},
    ControlTemplate{IdcComEnable, Button, "Enable COM port switches", kCheckBox, 23, 127, 195, 10},
    ControlTemplate{kNoControlId, Static, "Port:", kLabel, 30, 146, 17, 8},
    ControlTemplate{IdcComPort, ComboBox, "", kDropDownList, 50, 143, 70, 30},
    ControlTemplate{IdcComRefresh, Button, "Refresh", kButton, 123, 143, 50, 13},
    ControlTemplate{kNoControlId, Static, "Device:", kLabel, 178, 145, 25, 8},
    ControlTemplate{IdcComDevice, Edit, "", kEdit | EsNumber, 205, 143, 15, 12},
    ControlTemplate{IdcCts, Button, "CTS - Pin 8 DE9 / Pin 5 DB25", kCheckBox, 29, 162, 106, 10},
    ControlTemplate{IdcCtsLamp, Static, "O", kLamp, 150, 162, 8, 8},
    ControlTemplate{IdcCtsMute, Button, "Mute audio", kCheckBox, 164, 162, 51, 10},
    ControlTemplate{IdcDcd, Button, "DCD - Pin 1 DE9 / Pin 8 DB25", kCheckBox, 29, 175, 107, 10},
    ControlTemplate{IdcDcdLamp, Static, "O", kLamp, 150, 175, 8, 8},
    ControlTemplate{IdcDcdMute, Button, "Mute audio", kCheckBox, 164, 175, 51, 10},
    ControlTemplate{IdcDsr, Button, "DSR - Pin 6 DE9 / Pin 6 DB25", kCheckBox, 29, 188, 107, 10},
    ControlTemplate{IdcDsrLamp, Static, "O", kLamp, 150, 188, 8, 8},
    ControlTemplate{IdcDsrMute, Button, "Mute audio", kCheckBox, 164, 188, 51, 10},
    ControlTemplate{IdcRi, Button, "RI - Pin 9 DE9 / Pin 22 DB25", kCheckBox, 29, 201, 105, 10},
    ControlTemplate{IdcRiLamp, Static, "O", kLamp, 150, 201, 8, 8},
    ControlTemplate{IdcRiMute, Button, "Mute audio", kCheckBox, 164, 201, 51, 10},
    ControlTemplate{IdcRtsOn, Button, "Set RTS ON (Pin 7 DE9 / Pin 4 DB25)", kCheckBox, 29, 222,
                    131, 10},
    ControlTemplate{IdcDtrOn, Button, "Set DTR ON (Pin 4 DE9 / Pin 20 DB25)", kCheckBox, 29, 235,
                    136, 10},
    ControlTemplate{kNoControlId, Button, "", kGroupBox, 239, 7, 231, 245},
    ControlTemplate{kNoControlId, Button, "Nukalog networking", kGroupBox, 250, 14, 212, 60},
    ControlTemplate{kNoControlId, Static, "Broadcast address:", kLabel, 256, 31, 74, 8},
    ControlTemplate{IdcBroadcastAddress, Edit, "", kEdit, 336, 29, 72, 13},
    ControlTemplate{IdcDefaultBroadcastAddress, Button, "Default", kButton, 412, 29, 43, 13},
    ControlTemplate{kNoControlId, Static, "Port:", kLabel, 256, 45, 74, 8},
    ControlTemplate{IdcPort, Edit, "", kEdit, 336, 43, 32, 12},
    ControlTemplate{IdcDefaultPort, Button, "Default", kButton, 412, 43, 43, 13},
    ControlTemplate{kNoControlId, Static, "Application ID:", kLabel, 256, 59, 74, 8},
    ControlTemplate{IdcApplicationId, Edit, "", kUpperCaseEdit, 336, 57, 71, 12},
    ControlTemplate{IdcDefaultApplicationId, Button, "Default", kButton, 412, 57, 43, 13},
    ControlTemplate{kNoControlId, Button, "Remote command", kGroupBox, 249, 82, 213, 59},
    ControlTemplate{kNoControlId, Static, "Text command:", kLabel, 257, 94, 74, 8},
    ControlTemplate{IdcTextCmd, Edit, "", kUpperCaseEdit, 335, 93, 71, 12},
    ControlTemplate{IdcDefaultTextCmd, Button, "Default", kButton, 411, 92, 43, 13},
    ControlTemplate{kNoControlId, Static, "Destination (optional):", kLabel, 256, 110, 74, 8},
    ControlTemplate{IdcDestination, Edit, "", kEdit, 335, 107, 71, 12},
    ControlTemplate{kNoControlId, Static, "Last command sent:", kLabel, 255, 124, 74, 8},
    ControlTemplate{IdcLastCommand, Edit, "", kUpperCaseEdit | EsReadOnly | WsDisabled, 335, 122,
                    119, 12},
    ControlTemplate{kNoControlId, Button, "Load", kGroupBox, 249, 149, 213, 45},
    ControlTemplate{IdcFirstLoadProfile + 0, Button, "Profile 1", kButton, 254, 159, 50, 14},
    ControlTemplate{IdcFirstLoadProfile + 1, Button, "Profile 2", kButton, 305, 159, 50, 14},
    ControlTemplate{IdcFirstLoadProfile + 2, Button, "Profile 3", kButton, 356, 159, 50, 14},
    ControlTemplate{IdcFirstLoadProfile + 3, Button, "Profile 4", kButton, 407, 159, 50, 14},
    ControlTemplate{IdcFirstLoadProfile + 4, Button, "Profile 5", kButton, 254, 175, 50, 14},
    ControlTemplate{IdcFirstLoadProfile + 5, Button, "Profile 6", kButton, 306, 175, 50, 14},
    ControlTemplate{IdcFirstLoadProfile + 6, Button, "Profile 7", kButton, 356, 175, 50, 14},
    ControlTemplate{IdcFirstLoadProfile + 7, Button, "Profile 8", kButton, 408, 175, 50, 14},
    ControlTemplate{kNoControlId, Button, "Save as (shift+click to rename or delete)", kGroupBox,
                    249, 203, 213, 44},
    ControlTemplate{IdcFirstSaveProfile + 0, Button, "Profile 1", kButton, 254, 215, 50, 14},
    ControlTemplate{IdcFirstSaveProfile + 1, Button, "Profile 2", kButton, 305, 215, 50, 14},
    ControlTemplate{IdcFirstSaveProfile + 2, Button, "Profile 3", kButton, 356, 215, 50, 14},
    ControlTemplate{IdcFirstSaveProfile + 3, Button, "Profile 4", kButton, 407, 215, 50, 14},
    ControlTemplate{IdcFirstSaveProfile + 4, Button, "Profile 5", kButton, 254, 230, 50, 14},
    ControlTemplate{IdcFirstSaveProfile + 5, Button, "Profile 6", kButton, 306, 230, 50, 14},
    ControlTemplate{IdcFirstSaveProfile + 6, Button, "Profile 7", kButton, 356, 230, 50, 14},
    ControlTemplate{IdcFirstSaveProfile + 7, Button, "Profile 8", kButton, 408, 230, 50, 14},
    ControlTemplate{IdcStatusLine, Static, "", kLabel, 7, 263, 224, 8},
    ControlTemplate{IdcCancel, Button, "Cancel", kButton, 310, 259, 50, 16},
    ControlTemplate{IdcApply, Button, "Apply", kButton, 365, 259, 50, 16},
    ControlTemplate{IdcOk, Button, "OK", kDefaultButton, 420, 259, 50, 16},
};

// The size leaves a margin of 7 units: the OK button ends at 420 + 50 = 470 of 477 across and at
// 259 + 16 = 275 of 282 down. Controls moved beyond that need a larger dialog.
constexpr DialogTemplate kSettings{103, "nkMidi", kModalDialog, 0, 477, 282, kSettingsControls};

// BsMultiLine lets the line breaks in the button texts take effect. The first row is also the
// first tab stop, so the session choice starts with the focus, although the retry button stands
// leftmost on screen. The message row shows the word "Static" until the program sets its text.
constexpr std::array kComPortErrorControls{
    ControlTemplate{IdcOk, Button, kComPortErrorDisableForSessionText, kDefaultButton | BsMultiLine,
                    106, 62, 91, 29},
    ControlTemplate{IdcCancel, Button, kComPortErrorDisablePermanentlyText, kButton | BsMultiLine,
                    205, 62, 91, 29},
    ControlTemplate{IdcComPortErrorRetry, Button, kComPortErrorRetryText, kButton | BsMultiLine, 7,
                    62, 91, 29},
    ControlTemplate{kNoControlId, Static, kComPortErrorExplanation, kLabel, 38, 25, 259, 27},
    ControlTemplate{IdcComPortErrorIcon, Static, "", kIcon, 7, 7, 20, 20},
    ControlTemplate{IdcComPortErrorMessage, Static, "Static", kLabel, 38, 7, 259, 8},
};

// No system menu, so no close box: the user answers with one of the three buttons.
constexpr DialogTemplate kComPortError{
    138, kComPortErrorCaption, WsPopup | WsCaption | DsModalFrame | DsSetFont | DsFixedSys, 0, 304,
    98,  kComPortErrorControls};

// The label takes no tab stop, so the edit box is the first control that can hold the focus and
// the user can type at once. The label's own text is a placeholder until the program replaces it.
constexpr std::array kNamePromptControls{
    ControlTemplate{IdcNamePrompt, Static, "Static", kLabel, 7, 7, 172, 19},
    ControlTemplate{IdcNameValue, Edit, "", kEdit, 7, 32, 172, 12},
    ControlTemplate{IdcOk, Button, "OK", kDefaultButton, 39, 51, 50, 14},
    ControlTemplate{IdcCancel, Button, "Cancel", kButton, 101, 51, 50, 14},
};

// The caption is set when the prompt opens.
constexpr DialogTemplate kNamePrompt{139, "", kModalDialog, 0, 186, 72, kNamePromptControls};

// The monitor: the events as they are forwarded, the state of what they come from and go to, and
// the live modem lines. A window of its own beside the tray, with a taskbar button, that stays
// open while the program runs.
constexpr std::uint32_t kEventList =
    kChild | LbsNotify | LbsUseTabStops | LbsNoIntegralHeight | WsVScroll | WsBorder | WsTabStop;
// Shared by the event list and its column titles, so that both move together.
constexpr int kListLeft = 7;
// Left edge of a column title, for columns 0 to 4. The stops begin with the second column, so
// column n uses stop n - 1 and column 0 uses none.
constexpr int ColumnTitleX(std::size_t column) {
    // Column 0 gives 7 + 2 + 0 = 9, column 1 gives 7 + 2 + 52 = 61 and column 4 gives 7 + 2 + 267
    // = 276. The calls are evaluated at compile time, so a column past the last stop breaks the
    // build.
    return kListLeft + 2 + (column == 0 ? 0 : kMonitorColumnStops[column - 1]);
}

// Each title must end before the next one starts; "Data" runs from 146 to 182 and "Command" begins
// at 188. The list ends at 17 + 140 = 157, just above the buttons at 161, and LbsNoIntegralHeight
// keeps it from shrinking to whole rows. As Close is IdcCancel, Esc and the close box reach the
// program as the same command as the button.
constexpr std::array kMonitorControls{
    ControlTemplate{kNoControlId, Static, "Time", kLabel, ColumnTitleX(0), 7, 40, 8},
    ControlTemplate{kNoControlId, Static, "Source", kLabel, ColumnTitleX(1), 7, 60, 8},
    ControlTemplate{kNoControlId, Static, "Data", kLabel, ColumnTitleX(2), 7, 36, 8},
    ControlTemplate{kNoControlId, Static, "Command", kLabel, ColumnTitleX(3), 7, 60, 8},
    ControlTemplate{kNoControlId, Static, "Result", kLabel, ColumnTitleX(4), 7, 60, 8},
    ControlTemplate{IdcMonitorEvents, ListBox, "", kEventList, kListLeft, 17, 426, 140},
    ControlTemplate{IdcMonitorSendAgain, Button, "Send again", kButton, 7, 161, 60, 14},
    ControlTemplate{IdcMonitorClear, Button, "Clear", kButton, 71, 161, 50, 14},
    ControlTemplate{IdcMonitorOpenLogFolder, Button, "Open log folder", kButton, 125, 161, 70, 14},
    ControlTemplate{kNoControlId, Button, "State", kGroupBox, 7, 180, 290, 84},
    ControlTemplate{IdcMonitorState, Static, "", kLabel, 13, 191, 278, 56},
    ControlTemplate{IdcMonitorCounters, Static, "", kLabel, 13, 250, 278, 8},
    ControlTemplate{kNoControlId, Button, "Modem lines", kGroupBox, 303, 180, 130, 30},
    ControlTemplate{IdcMonitorCtsLamp, Static, "O", kLamp, 311, 194, 8, 8},
    ControlTemplate{kNoControlId, Static, "CTS", kLabel, 321, 194, 18, 8},
    ControlTemplate{IdcMonitorDcdLamp, Static, "O", kLamp, 341, 194, 8, 8},
    ControlTemplate{kNoControlId, Static, "DCD", kLabel, 351, 194, 18, 8},
    ControlTemplate{IdcMonitorDsrLamp, Static, "O", kLamp, 371, 194, 8, 8},
    ControlTemplate{kNoControlId, Static, "DSR", kLabel, 381, 194, 18, 8},
    ControlTemplate{IdcMonitorRiLamp, Static, "O", kLamp, 401, 194, 8, 8},
    ControlTemplate{kNoControlId, Static, "RI", kLabel, 411, 194, 16, 8},
    ControlTemplate{IdcMonitorLog, Button, "Keep the event log", kCheckBox, 305, 222, 126, 10},
    ControlTemplate{IdcCancel, Button, "Close", kButton, 383, 250, 50, 14},
};

// kModalDialog has no WsVisible, so a modeless window made from this template stays hidden until
// it is shown. The width is the list's 426 plus 7 on either side.
constexpr DialogTemplate kMonitor{141, "nkMidi monitor", kModalDialog, WsExAppWindow, 440,
                                  271, kMonitorControls};

// A new template has to be added here too, or AllDialogTemplates() leaves it out. The count is
// written by hand: too many entries fail to compile, but a count raised without a new entry leaves
// a null pointer at the end.
constexpr std::array<const DialogTemplate*, 5> kAllDialogs{&kAbout, &kSettings, &kComPortError,
                                                           &kNamePrompt, &kMonitor};

using MenuKind = MenuEntryKind;

// The nesting is kept flat: entries between SubmenuBegin and SubmenuEnd belong to the submenu, so
// the two markers must stay paired. Markers and separators carry command 0. Profile n has command
// 33000 + n, so "Profile 3" is 33003, and handlers that work out the slot rely on an unbroken run.
constexpr std::array kTrayMenu{
    MenuEntry{MenuKind::Command, 32773, "About nkMidi..."},
    MenuEntry{MenuKind::Separator, 0, ""},
    MenuEntry{MenuKind::SubmenuBegin, 0, "Profiles"},
    MenuEntry{MenuKind::Command, 33001, "Profile 1"},
    MenuEntry{MenuKind::Command, 33002, "Profile 2"},
    MenuEntry{MenuKind::Command, 33003, "Profile 3"},
    MenuEntry{MenuKind::Command, 33004, "Profile 4"},
    MenuEntry{MenuKind::Command, 33005, "Profile 5"},
    MenuEntry{MenuKind::Command, 33006, "Profile 6"},
    MenuEntry{MenuKind::Command, 33007, "Profile 7"},
    MenuEntry{MenuKind::Command, 33008, "Profile 8"},
    MenuEntry{MenuKind::SubmenuEnd, 0, ""},
    MenuEntry{MenuKind::Command, 32780, "Monitor..."},
    MenuEntry{MenuKind::Command, 32774, "Settings..."},
    MenuEntry{MenuKind::Command, 32776, "Command-line arguments..."},
    MenuEntry{MenuKind::Command, 32777, "Restart"},
    MenuEntry{MenuKind::Command, 32779, "Exit"},
};

} // namespace

// Returns the shared constant itself, not a copy, so its address equals the matching pointer in
// AllDialogTemplates().
const DialogTemplate& AboutDialogTemplate() {
    return kAbout;
}

const DialogTemplate& SettingsDialogTemplate() {
    return kSettings;
}

const DialogTemplate& ComPortErrorDialogTemplate() {
    return kComPortError;
}

const DialogTemplate& NamePromptDialogTemplate() {
    return kNamePrompt;
}

const DialogTemplate& MonitorDialogTemplate() {
    return kMonitor;
}

// The span holds pointers to the same objects that the single accessors return, in ascending order
// of dialog id.
std::span<const DialogTemplate* const> AllDialogTemplates() {
    return kAllDialogs;
}

// Entries come in display order, so a reader can build the menu in one pass, opening and closing
// the submenu at its markers.
std::span<const MenuEntry> TrayMenuEntries() {
    return kTrayMenu;
}

// The returned names are string literals: they end in a NUL, are never null and need no freeing.
// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a kind is added.
const char* ControlClassName(ControlClass kind) {
    switch (kind) {
    case ControlClass::Button:
        return "Button";
    case ControlClass::Edit:
        return "Edit";
    case ControlClass::Static:
        return "Static";
    case ControlClass::ComboBox:
        return "ComboBox";
    case ControlClass::ListBox:
        return "ListBox";
    }
    // Reached only by a value outside the enumeration, which a cast can produce.
    return "";
}

} // namespace nkmidi
