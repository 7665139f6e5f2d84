// The program's string table: the messages, balloons, usage text and profile captions by number.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// windows.h names its string loader LoadString through a macro; the program's own LoadString
// is meant wherever this header is included after it.
#ifdef LoadString
#undef LoadString
#endif

namespace nkmidi {

enum StringId : int {
    IdsInvalidIpAddress = 102,
    IdsTextCmdLettersAndDigits = 105,
    IdsNotDefined = 106,
    IdsProgramVersion = 109,
    IdsComDeviceRange = 110,
    IdsUnableToOpen = 111,
    IdsSetProfileNameCaption = 112,
    IdsEnterProfileName = 113,
    IdsConfirmDeleteProfile = 114,
    IdsEnterProfileNameOrEmpty = 115,
    IdsProfileNumber = 116,
    IdsCreateProfileBeforeRenaming = 117,
    IdsUsage = 118,
    IdsAnotherInstanceRunning = 119,
    IdsMissing = 120,
    IdsComPortMissingSelectAnother = 121,
    IdsSelectComPort = 122,
    IdsComPortMissingAtStart = 123,
    IdsComPortLost = 124,
    IdsComPortBack = 125,
    IdsMidiDeviceLost = 126,
    IdsMidiDeviceBack = 127,
    IdsProfileInvalid = 128,
    IdsMidiQueueOverflow = 129,
    IdsSelectedDevice = 130,
    IdsJackServerStopped = 131,
    IdsNoJackServer = 132,
    IdsNoAlsaSequencer = 133,
    // Why a COM port would not open or stopped; each begins with the port, "COM5 (/dev/ttyUSB0)".
    IdsComPortIsMissing = 140,
    IdsComPortIsBusy = 141,
    IdsAnotherProgram = 142,
    IdsComPortJoinGroup = 143,
    IdsComPortAskForAccess = 144,
    IdsComPortNoModemLines = 145,
    IdsComPortSetupFailed = 146,
    IdsComPortOpenFailed = 147,
    IdsComPortNoModemLinesBalloon = 148,
    IdsNoNotificationArea = 150,
    IdsInNotificationArea = 151,
    // The tray icon's tip, and whether commands reach the network.
    IdsTipProfile = 152,
    IdsTipPort = 153,
    IdsCommandsNotSent = 155,
    IdsCommandsSentAgain = 156,
    // Commands that cannot go out: the socket, and the mark of the last command.
    IdsSocketNotOpened = 160,
    IdsCommandNotSentMark = 161,
    // What needs attention, one short line each for the tip, the monitor and --status, and the
    // balloons of the lasting state.
    IdsAttentionWaiting = 180,
    IdsAttentionLost = 181,
    IdsAttentionNoJack = 182,
    IdsAttentionNoAlsa = 183,
    IdsAttentionNoRoute = 184,
    IdsAttentionNoSocket = 185,
    IdsAttentionComMissing = 186,
    IdsAttentionComLost = 187,
    IdsAttentionComRefused = 188,
    IdsAttentionComNoModemLines = 189,
    IdsAttentionMuteFailed = 190,
    IdsAllMended = 191,
    IdsWaitingFor = 192,
    IdsMuteFailed = 193,
    IdsMuteWorks = 194,
    IdsControllerOfSlot = 195,
    IdsNeedsAttention = 196,
    // The monitor.
    IdsMonitorCounters = 170,
    IdsFolderNotOpened = 171,
};

// The platforms whose texts differ: the usage text names the program file and the folder
// separator of its platform.
enum class TextPlatform { Linux, Windows };

#ifdef _WIN32
inline constexpr TextPlatform kThisTextPlatform = TextPlatform::Windows;
#else
inline constexpr TextPlatform kThisTextPlatform = TextPlatform::Linux;
#endif

// The text of a string-table entry; empty for a number the table does not hold.
std::string_view LoadString(int id, TextPlatform platform);
inline std::string_view LoadString(int id) {
    return LoadString(id, kThisTextPlatform);
}

// Replaces each "%s" and "%d" of format, from left to right, by the next argument as it
// stands; "%%" gives one "%". Arguments are never read as formats themselves, so user text
// such as a profile name holding "%s" is shown as typed. Missing arguments leave nothing.
std::string FormatString(std::string_view format, std::initializer_list<std::string_view> args);

} // namespace nkmidi
