// Control numbers of the main window (102), the settings dialog (103), the COM port opening
// error dialog (138), the name prompt (139) and the monitor (141).
#pragma once

namespace nkmidi {

enum ControlId : int {
    // Buttons every dialog shares.
    IdcOk = 1,
    IdcCancel = 2,

    // Main window 102, the About box.
    IdcTitleLabel = 1014,
    IdcLibraryVersion = 1044,
    IdcAboutIcon = 1045,

    // Settings dialog 103.
    IdcApply = 1000,
    IdcFirstDevice = 1001, // check boxes 1001 to 1005 for device slots 0 to 4
    IdcFilterNoteOff = 1006,
    IdcBroadcastAddress = 1007,
    IdcPort = 1008,
    IdcApplicationId = 1009,
    IdcDefaultBroadcastAddress = 1010,
    IdcDefaultPort = 1011,
    IdcDefaultApplicationId = 1012,
    IdcDestination = 1013,
    IdcLastCommand = 1014,
    IdcTextCmd = 1016,
    IdcDefaultTextCmd = 1017,
    IdcComEnable = 1023,
    IdcComPort = 1024,
    IdcComRefresh = 1025,
    IdcComDevice = 1026,
    IdcCts = 1027,
    IdcCtsMute = 1028,
    IdcDcd = 1029,
    IdcDcdMute = 1030,
    IdcDsr = 1031,
    IdcDsrMute = 1032,
    IdcRi = 1033,
    IdcRiMute = 1034,
    IdcRtsOn = 1035,
    IdcDtrOn = 1036,
    IdcCtsLamp = 1037,
    IdcDcdLamp = 1038,
    IdcDsrLamp = 1039,
    IdcRiLamp = 1040,
    IdcFirstLoadProfile = 1501, // load buttons 1501 to 1508 for slots 1 to 8
    IdcLastLoadProfile = 1508,
    IdcFirstSaveProfile = 1601, // save-as buttons 1601 to 1608 for slots 1 to 8
    IdcLastSaveProfile = 1608,
    IdcStatusLine = 2000,

    // COM port opening error dialog 138; its OK and Cancel are the two disable buttons.
    IdcComPortErrorRetry = 1041,
    IdcComPortErrorIcon = 1042,
    IdcComPortErrorMessage = 1043,

    // Name prompt 139.
    IdcNameValue = 1053,
    IdcNamePrompt = 1054,

    // Monitor 141; its Close button is IdcCancel.
    IdcMonitorEvents = 1101,
    IdcMonitorSendAgain = 1102,
    IdcMonitorClear = 1103,
    IdcMonitorOpenLogFolder = 1104,
    IdcMonitorState = 1105,
    IdcMonitorCounters = 1106,
    IdcMonitorCtsLamp = 1107, // lamps 1107 to 1110 for CTS, DCD, DSR and RI
    IdcMonitorDcdLamp = 1108,
    IdcMonitorDsrLamp = 1109,
    IdcMonitorRiLamp = 1110,
    IdcMonitorLog = 1111,
};

} // namespace nkmidi
