// The program's string table: the messages, balloons, usage text and profile captions by number.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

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
};

// The text of a string-table entry; empty for a number the table does not hold.
std::string_view LoadString(int id);

// Replaces each "%s" and "%d" of format, from left to right, by the next argument as it
// stands; "%%" gives one "%". Arguments are never read as formats themselves, so user text
// such as a profile name holding "%s" is shown as typed. Missing arguments leave nothing.
std::string FormatString(std::string_view format, std::initializer_list<std::string_view> args);

} // namespace nkmidi
