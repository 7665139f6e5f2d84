// The private window messages, timers and menu commands that the parts of the program exchange.
#pragma once

namespace nkmidi {

// Standard window messages used by the program, with their Windows numbers.
inline constexpr unsigned WmNull = 0x0000;
inline constexpr unsigned WmCommand = 0x0111;
inline constexpr unsigned WmTimer = 0x0113;
inline constexpr unsigned WmDeviceChange = 0x0219;

// The device-change events that start a rescan (wParam of WmDeviceChange).
inline constexpr unsigned DbtDevNodesChanged = 0x0007;
inline constexpr unsigned DbtDeviceArrival = 0x8000;
inline constexpr unsigned DbtDeviceRemoveComplete = 0x8004;

// Private messages.
inline constexpr unsigned MsgMidiData = 963;            // wParam: device slot
inline constexpr unsigned MsgNetworkMessage = 1027;     // lParam: received text
inline constexpr unsigned MsgCommandTextChanged = 1028; // lParam: device
inline constexpr unsigned MsgSwitchLamp = 1029;         // wParam: line, lParam: pressed
inline constexpr unsigned MsgDeviceListsChanged = 1030;
inline constexpr unsigned MsgValidateShownValues = 1031;
inline constexpr unsigned MsgTrayIconNotify = 1034;  // wParam: icon id, lParam: mouse message
inline constexpr unsigned MsgComSwitchChange = 1044; // wParam: line, lParam: state
inline constexpr unsigned MsgComPortLost = 1045;
inline constexpr unsigned MsgMidiInputClosed = 1046; // wParam: device slot
// The system told of a change of the network's interfaces, addresses or routes (posted by the
// link watch where its notifications come on a thread of the system).
inline constexpr unsigned MsgLinkChanged = 1047;
// An audio mute command was answered by the sound server (posted from its thread): wParam 1
// when it was done, 0 when it failed.
inline constexpr unsigned MsgMuteResult = 1048;

// Timers.
inline constexpr unsigned TimerHideWindow = 1025;
inline constexpr unsigned TimerActivity = 1026;
inline constexpr unsigned TimerRescan = 1035;
// While the desktop has no notification area: looks for one, to move the program there.
inline constexpr unsigned TimerLookForTray = 1036;
// Writes the event log's lines of the last second (repeating).
inline constexpr unsigned TimerLogFlush = 1037;
// After a start, a profile change or the settings' OK and Apply: tells what the settings select
// and is not there, once the devices had a moment to open.
inline constexpr unsigned TimerTellAwaited = 1038;
inline constexpr unsigned TimerAnimationFrame = 4567;

// Commands of the tray menu (menu 134).
inline constexpr int CmdAbout = 32773;
inline constexpr int CmdSettings = 32774;
inline constexpr int CmdCommandLineArguments = 32776;
inline constexpr int CmdRestart = 32777;
inline constexpr int CmdExit = 32779;
inline constexpr int CmdMonitor = 32780;
inline constexpr int CmdFirstProfile = 33001; // profile n is 33000 + n
inline constexpr int CmdLastProfile = 33008;

// The tray icon's id (the menu's resource number) and the icons.
inline constexpr unsigned TrayIconId = 134;
inline constexpr int IconProgram = 130;
// The animation frames: the knob's mark at the top, then turned 45, 90 and 135 degrees.
inline constexpr int IconFrame0 = 131;
inline constexpr int IconFrame45 = 132;
inline constexpr int IconFrame90 = 133;
inline constexpr int IconFrame135 = 140;
// The same icons with a warning badge, shown while something needs the operator's attention.
inline constexpr int IconProgramWarning = 150;
inline constexpr int IconFrame0Warning = 151;
inline constexpr int IconFrame45Warning = 152;
inline constexpr int IconFrame90Warning = 153;
inline constexpr int IconFrame135Warning = 154;

} // namespace nkmidi
