// nkmidi-devices: lists the MIDI inputs and serial ports as nkMidi sees them, and tests the
// wiring of a switch by showing a port's modem lines as they change.
#include "DeviceListing.h"
#include "ModemLineWatch.h"
#include "PortOpenFailure.h"
#include "ToolConfiguration.h"

#include "midi/linux/MidiInputServiceFactory.h"
#include "res/Strings.h"
#include "switches/ComPortNames.h"
#include "switches/linux/LinuxSerialPorts.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr const char* ToolName = "nkmidi-devices";

// Shared by the signal handler, which sets it, and the watch loop, which gets it by reference;
// atomic because the signal can arrive at any point of the loop.
std::atomic<bool> stopRequested{false};

// Only stores the flag: the signal may interrupt a printf, so printing or allocating in here could
// deadlock or corrupt the library's state.
void RequestStop(int) {
    stopRequested.store(true);
}

void PrintUsage(std::FILE* out) {
    std::fprintf(out,
                 "Usage: nkmidi-devices [-a Folder] [-i IniFile] [--watch COMn]\n"
                 "Lists the MIDI inputs with the numbers that nkMidi's commands carry and the\n"
                 "names that it shows (ALSA, or JACK with NKMIDI_MIDI_API=jack), numbered with\n"
                 "the selection of nkMidi's ini file ([selected] marks a selected slot's\n"
                 "device), and the serial ports under their COM names, with their device paths\n"
                 "and the [ComPaths] pins of the ini file.\n"
                 "  --watch COMn  open the port as nkMidi does and print the CTS, DCD, DSR and RI\n"
                 "                lines each time one changes, until Ctrl-C\n"
                 "  -a, -i        the configuration folder and ini file, as for nkMidi\n"
                 "Exit codes: 0 done, 1 failure, 2 wrong arguments, 3 port missing, 4 port busy,\n"
                 "5 permission denied, 6 the port was lost while watched, 7 the device has no\n"
                 "modem-status lines.\n");
}

// An empty text means that the option was not given. ParseOptions refuses empty values, so the two
// cases cannot be mixed up.
struct Options {
    std::string alternateAppdata;
    std::string alternateIni;
    std::string watchPort;
    bool help = false;
};

// Reads the arguments from left to right; a repeated option keeps its last value. On false the
// reason has been printed and options may be partly filled. Help does not end the loop, so a wrong
// argument after -h still makes the call fail.
bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            options.help = true;
            continue;
        }
        // Points at the field that the next argument fills, so the three options with a value
        // share one check and one assignment.
        std::string* value = nullptr;
        if (arg == "-a" || arg == "--alternate-appdata") {
            value = &options.alternateAppdata;
        } else if (arg == "-i" || arg == "--alternate-ini") {
            value = &options.alternateIni;
        } else if (arg == "--watch") {
            value = &options.watchPort;
        } else {
            std::fprintf(stderr, "%s: unknown argument '%s'\n", ToolName, arg.c_str());
            return false;
        }
        // The bound is tested first because argv[argc] is a null pointer, which must not be
        // dereferenced.
        if (i + 1 >= argc || argv[i + 1][0] == '\0') {
            std::fprintf(stderr, "%s: missing value after %s\n", ToolName, arg.c_str());
            return false;
        }
        *value = argv[++i];
    }
    return true;
}

// An empty list says "none", and why when the reason is known.
void PrintLines(const std::string& heading, const std::vector<std::string>& lines,
                std::string_view whyNone = {}) {
    std::printf("%s\n", heading.c_str());
    for (const std::string& line : lines) {
        std::printf("%s\n", line.c_str());
    }
    if (lines.empty()) {
        // The view need not end in a null character, so its length goes along for %.*s. With no
        // reason the format has no conversion, and printf ignores the extra arguments.
        std::printf(whyNone.empty() ? "  none\n" : "  none: %.*s\n",
                    static_cast<int>(whyNone.size()), whyNone.data());
    }
}

int ListDevices(nkmidi::LinuxSerialPorts& ports,
                const nkdevices::ToolConfiguration& configuration) {
    // The ini file's choice may be empty, so the heading below takes its title from midi.Api,
    // which the factory reports, and not from the ini text.
    const auto midi = nkmidi::CreateMidiInputService(configuration.ReadMidiApi());
    const auto inputs = nkdevices::ListMidiInputs(*midi.Service, configuration.ReadSettings());
    // The reason is looked up even when inputs were found; PrintLines uses it only for an empty
    // list.
    PrintLines("MIDI inputs (" + std::string(nkmidi::MidiApiTitle(midi.Api)) + "):", inputs,
               nkmidi::LoadString(midi.Service->AbsenceReason()));
    if (!inputs.empty()) {
        std::printf("  (numbered as nkMidi's commands carry them, with the selection of %s)\n",
                    configuration.IniPath().c_str());
    }
    PrintLines("Serial ports:", nkdevices::ListSerialPorts(ports));
    // Finding no inputs or ports is a valid answer, not a failure, so the exit code stays 0.
    return nkdevices::ExitOk;
}

int Watch(nkmidi::LinuxSerialPorts& ports, const nkdevices::ToolConfiguration& configuration,
          const std::string& comName) {
    // 0 stands for a name that is no COM port. Testing it first gives a usage error before the ini
    // file is read or a device is touched.
    if (nkmidi::ComNumberOfName(comName) == 0) {
        std::fprintf(stderr, "%s: %s is not a port name (COM1 to COM255)\n", ToolName,
                     comName.c_str());
        return nkdevices::ExitUsage;
    }
    const nkmidi::ComSettings com = configuration.ReadComSettings();
    // Looked up before the port is opened, so that the failure report can name the device as well;
    // it is empty when the name has no path.
    const std::string device = ports.DevicePath(comName).value_or("").string();
    nkmidi::SerialOpenResult opened = ports.Open(comName, com.RtsOn, com.DtrOn);
    if (opened.Status != nkmidi::SerialOpenStatus::Opened) {
        const auto report = nkdevices::DescribeOpenFailure(comName, device, opened);
        std::fprintf(stderr, "%s: %s\n", ToolName, report.Text.c_str());
        return report.Exit;
    }
    std::printf("Watching %s (%s) with RTS %s and DTR %s as set in %s; Ctrl-C ends.\n",
                comName.c_str(), device.c_str(), com.RtsOn ? "on" : "off", com.DtrOn ? "on" : "off",
                configuration.IniPath().c_str());
    // Into a pipe or file stdout is buffered in blocks, and the heading would otherwise stay
    // unseen while the watch waits.
    std::fflush(stdout);

    // Installed only once the port is open; until then Ctrl-C ends the process in the usual way.
    // The empty braces leave sa_flags at 0, so without SA_RESTART a signal can break off a
    // blocking system call instead of having it resumed.
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
    // Blocks until the watch ends. The port is passed by reference and stays owned by opened,
    // which lives until this function returns.
    const auto end =
        nkdevices::WatchModemLines(*opened.Port, stopRequested, nkmidi::SystemSleeper(),
                                   {nkdevices::LocalTimeStamp}, [](const std::string& line) {
                                       std::printf("%s\n", line.c_str());
                                       std::fflush(stdout);
                                   });
    if (end == nkdevices::WatchEnd::NoModemLines) {
        std::fprintf(stderr, "%s: %s\n", ToolName,
                     nkmidi::FormatString(nkmidi::LoadString(nkmidi::IdsComPortNoModemLines),
                                          {ports.PortLabel(comName)})
                         .c_str());
        return nkdevices::ExitNoModemLines;
    }
    if (end == nkdevices::WatchEnd::PortLost) {
        std::fprintf(stderr, "%s: %s (%s) was lost: it no longer answers (unplugged?).\n", ToolName,
                     comName.c_str(), device.c_str());
        return nkdevices::ExitPortLost;
    }
    // Neither of the two failures above, so the watch ended as asked and counts as success.
    return nkdevices::ExitOk;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    // Arguments are judged before help is considered: "-h --bogus" prints the usage to stderr and
    // returns the usage code, while "-h" alone prints it to stdout and returns 0.
    if (!ParseOptions(argc, argv, options)) {
        PrintUsage(stderr);
        return nkdevices::ExitUsage;
    }
    if (options.help) {
        PrintUsage(stdout);
        return nkdevices::ExitOk;
    }
    const nkdevices::ToolConfiguration configuration(options.alternateAppdata,
                                                     options.alternateIni);
    // The pins are handed over by reference out of configuration, which is declared first and so
    // is destroyed after ports.
    nkmidi::LinuxSerialPorts ports(configuration.Pins());
    if (!options.watchPort.empty()) {
        return Watch(ports, configuration, options.watchPort);
    }
    return ListDevices(ports, configuration);
}
