/*
 * Keeps the program's user-visible messages in one table and fills in their placeholders. A caller
 * gets a text by its number from LoadString and, if it contains "%s" or "%d", passes it with its
 * arguments to FormatString. The usage text is the one entry that differs by platform; both
 * versions are joined at compile time and LoadString picks one. Everything is constant, so the
 * functions share no changing state and need no set-up.
 */
#include "res/Strings.h"

#include <algorithm>
#include <array>
#include <utility>

namespace nkmidi {

namespace {

// Joins string literals at compile time into one text (without their terminating NULs).
template <std::size_t... Sizes> constexpr auto JoinLiterals(const char (&... parts)[Sizes]) {
    // Each literal's size counts its terminating NUL, so one is taken off per part: "ab" and "/"
    // have sizes 3 and 2 and give 5 - 2 = 3 characters.
    std::array<char, (Sizes + ...) - sizeof...(Sizes)> joined{};
    // Marks where the next part goes. The comma fold runs from left to right, and each copy
    // returns the position after its last character, so the parts land one after another in
    // argument order.
    auto out = joined.begin();
    ((out = std::copy_n(parts, Sizes - 1, out)), ...);
    // The array holds no NUL at its end, so its length must travel with it.
    return joined;
}

// The usage text of a platform: its program file and the separator a folder name contains when
// it is a path. The text takes the default configuration folder for its "%s": the folder in
// which a name given with -a without that separator is taken.
template <std::size_t ProgramSize, std::size_t SeparatorSize>
constexpr auto UsageText(const char (&program)[ProgramSize],
                         const char (&separator)[SeparatorSize]) {
    // The separator is inserted twice, once for the folder and once for the ini file. The text
    // passes through FormatString, so a percent sign added to it would have to be written as "%%".
    return JoinLiterals("Usage: ", program,
                        " [-a Folder] [-i IniFile] [-m] [-p Profile]\n"
                        "\n"
                        "-a, --alternate-appdata Folder\n"
                        "      Configuration folder (the ini file is in its cfg subfolder).\n"
                        "      A name without ",
                        separator,
                        " is taken in %s.\n"
                        "-i, --alternate-ini IniFile\n"
                        "      Name of the ini file. A name without ",
                        separator,
                        " is taken in the cfg folder.\n"
                        "-m, --multi-instance\n"
                        "      Allow several instances of nkMidi.\n"
                        "-p, --profile Profile\n"
                        "      Use this profile at startup.\n"
                        "-h, --help\n"
                        "      Show this help.\n"
                        "--version\n"
                        "      Show the versions of nkMidi and nkCom.\n"
                        "--status\n"
                        "      Show the state of the nkMidi that runs on this ini file\n"
                        "      (exit status 0 all well, 1 needs attention, 6 none runs).\n"
                        "\n"
                        "Use quotes for names with spaces, e.g. -a \"My settings\".");
}

// Both versions are built on every platform, as LoadString chooses by its argument and not by the
// build. The arrays are named constants because the views below point into them.
constexpr auto kLinuxUsageText = UsageText("nkMidi", "/");
constexpr auto kWindowsUsageText = UsageText("nkMidi.exe", "\\");
// The size is passed explicitly: a view made from the pointer alone would search for a NUL beyond
// the end of the array.
constexpr std::string_view kLinuxUsage{kLinuxUsageText.data(), kLinuxUsageText.size()};
constexpr std::string_view kWindowsUsage{kWindowsUsageText.data(), kWindowsUsageText.size()};

// Rows may stand in any order, but a number used twice yields its first row. Placeholders are
// filled strictly in sequence, so their number and order are part of the contract with callers. A
// value shown twice must be passed twice: IdsComPortJoinGroup takes four arguments, the last two
// both being the group. Rewording a text must keep that sequence. to_array counts the rows itself.
constexpr auto kStringTable = std::to_array<std::pair<int, std::string_view>>({
    {IdsInvalidIpAddress, "Invalid IP address!"},
    {IdsTextCmdLettersAndDigits, "The text command can only contains letters and numbers"},
    {IdsNotDefined, "Not Defined"},
    {IdsProgramVersion, "1.3.0"},
    {IdsComDeviceRange, "COM device number must be between 10 and 255."},
    {IdsUnableToOpen, "Unable to open %s."},
    {IdsSetProfileNameCaption, "Set profile name..."},
    {IdsEnterProfileName, "Enter a name for this profile:"},
    {IdsConfirmDeleteProfile, "Do you really want to delete this profile?"},
    {IdsEnterProfileNameOrEmpty, "Enter a name  for this profile (or empty to delete it)"},
    {IdsProfileNumber, "Profile %d"},
    {IdsCreateProfileBeforeRenaming, "You need to create a profile by saving it before renaming."},
    {IdsUsage, kLinuxUsage}, // kWindowsUsage on Windows
    {IdsAnotherInstanceRunning,
     "Another instance of nkMidi is already running.\n\nIf you want to run several instances "
     "(with different ini files and MIDI devices), use the -m or --multi-instance parameter in "
     "the command line."},
    {IdsMissing, "%s (missing)"},
    {IdsComPortMissingSelectAnother,
     "%s is missing on this computer (unplugged or renumbered?).\n\nSelect another COM port, or "
     "uncheck \"Enable COM port switches\" to keep %s for later."},
    {IdsSelectComPort, "Select a COM port, or uncheck \"Enable COM port switches\"."},
    {IdsComPortMissingAtStart, "%s is missing: the COM port switches are not started.\nThey start "
                               "when it is plugged in, or select another port in the settings."},
    {IdsComPortLost, "%s was lost (unplugged?): the COM port switches are stopped, and the pressed "
                     "inputs are released.\nThey start again when it is plugged back in."},
    {IdsComPortBack, "%s is back: the COM port switches are started again."},
    {IdsMidiDeviceLost, "%s was lost (unplugged?): its MIDI commands are no longer sent.\nThey are "
                        "sent again when it is plugged back in."},
    {IdsMidiDeviceBack, "%s is back: its MIDI commands are sent again."},
    {IdsMidiQueueOverflow, "%s sent more MIDI messages at once than could be kept: some of its "
                           "MIDI commands were not sent."},
    {IdsNoNotificationArea, "This desktop has no notification area: nkMidi stays in its window, "
                            "where a right click opens its menu, until one appears."},
    {IdsInNotificationArea, "nkMidi is now in the notification area."},
    {IdsTipProfile, "nkMidi - %s"},
    {IdsTipPort, "nkMidi - port %s"},
    {IdsCommandsNotSent, "Commands cannot be sent to %s: %s. Commands given until the network is "
                         "back are lost: they are not sent later."},
    {IdsCommandsSentAgain, "Commands reach %s again."},
    {IdsMonitorCounters, "Since start: %s sent, %s not sent, overflows: %s"},
    {IdsFolderNotOpened, "The folder %s could not be opened."},
    {IdsSocketNotOpened, "The UDP port %s could not be opened: %s.\nCommands are not sent: "
                         "choose another port in the settings."},
    {IdsCommandNotSentMark, "%s (not sent)"},
    {IdsAttentionWaiting, "%s waiting"},
    {IdsAttentionLost, "%s lost"},
    {IdsAttentionNoJack, "JACK server not running"},
    {IdsAttentionNoAlsa, "ALSA sequencer not available"},
    {IdsAttentionNoRoute, "commands not sent: %s"},
    {IdsAttentionNoSocket, "commands not sent: UDP port %s not open"},
    {IdsAttentionComMissing, "%s missing"},
    {IdsAttentionComLost, "%s lost"},
    {IdsAttentionComRefused, "%s refused"},
    {IdsAttentionComNoModemLines, "%s has no modem-status lines"},
    {IdsAttentionMuteFailed, "audio mute failed"},
    {IdsAllMended, "All is well again: nothing needs attention."},
    {IdsWaitingFor, "Waiting for: %s"},
    {IdsMuteFailed, "A switch marked \"Mute audio\" could not change the audio: the sound server "
                    "does not answer, or its output is gone. The switches' commands are still "
                    "sent."},
    {IdsMuteWorks, "The audio mute works again."},
    {IdsControllerOfSlot, "%s (Dev %s)"},
    {IdsNeedsAttention, "Needs attention: %s"},
    {IdsProfileInvalid, "The profile %s contains an invalid setting. \nOpen the Settings dialog, "
                        "load this profile and correct it."},
    {IdsComPortIsMissing, "%s is missing."},
    {IdsComPortIsBusy, "%s is busy: it is held by %s."},
    {IdsAnotherProgram, "another program"},
    {IdsComPortJoinGroup, "%s: %s. Only members of the group %s may open it: add your user to that "
                          "group (sudo usermod -aG %s $USER), then log in again."},
    {IdsComPortAskForAccess, "%s: %s. Ask the system's administrator for access to it."},
    {IdsComPortNoModemLines, "%s has no modem-status lines."},
    {IdsComPortSetupFailed, "%s: its line settings could not be made: %s."},
    {IdsComPortOpenFailed, "%s: %s."},
    {IdsComPortNoModemLinesBalloon,
     "%s has no modem-status lines: the COM port switches are off.\nSelect a serial port with "
     "modem-status lines in the settings."},
    {IdsSelectedDevice, "selected device"},
    {IdsJackServerStopped, "the JACK server stopped; the controllers come back when it returns"},
    {IdsNoJackServer, "no JACK server is running"},
    {IdsNoAlsaSequencer, "the ALSA sequencer is not available"},
});

} // namespace

// Returns a view of constant text that stays valid while the program runs. The platform matters
// for IdsUsage alone. The usage texts have no terminating NUL, so use the view's size and do not
// pass data() on as a C string.
std::string_view LoadString(int id, TextPlatform platform) {
    // Must come before the search, because the table's own IdsUsage row holds the Linux text.
    if (id == IdsUsage && platform == TextPlatform::Windows) {
        return kWindowsUsage;
    }
    for (const auto& [number, text] : kStringTable) {
        if (number == id) {
            return text;
        }
    }
    // An unknown number gives an empty view, whose data() is null, and not an error.
    return {};
}

// Replaces "%s" and "%d" alike with the next argument, so numbers must be passed already turned
// into text. Inserted arguments are not scanned again: "%s lost" with "A%s" gives "A%s lost",
// which makes names containing percent signs harmless to the result. The arguments are read during
// the call only, and the result owns its characters.
std::string FormatString(std::string_view format, std::initializer_list<std::string_view> args) {
    std::string result;
    // A first estimate; the string still grows when the arguments are longer than their
    // placeholders.
    result.reserve(format.size());
    auto next = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // A percent sign at the very end is copied as it is. Testing for this here also keeps the
        // read of the following character inside the view.
        if (c != '%' || i + 1 == format.size()) {
            result += c;
            continue;
        }
        const char conversion = format[i + 1];
        // "100%%" becomes "100%" and uses up no argument; the extra step skips the second sign.
        if (conversion == '%') {
            result += '%';
            ++i;
        } else if (conversion == 's' || conversion == 'd') {
            // With too few arguments the placeholder simply disappears: "%s: %s." given just
            // "COM3" becomes "COM3: .". Surplus arguments are ignored.
            if (next != args.end()) {
                result += *next++;
            }
            // Skips the conversion letter even when no argument was left, so that it does not
            // appear in the result.
            ++i;
        } else {
            // Other sequences stay unchanged: the sign is copied here and the next character on
            // the following round. Widths are therefore not supported, and "%5d" comes out as
            // "%5d" without taking an argument.
            result += c;
        }
    }
    return result;
}

} // namespace nkmidi
