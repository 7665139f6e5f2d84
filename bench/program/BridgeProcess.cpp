/*
 * Runs the bridge as a child process in a temporary folder and builds the texts that go with it:
 * the ini it reads and the REMOTE message expected for an event. The folders and the ini are
 * written before the start, because the command line already names them.
 */
#include "BridgeProcess.h"

#include "ProcessRunner.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace nkbench {

BridgeProcess::BridgeProcess(const std::string& ini,
                             const std::map<std::string, std::string>& environment) {
    const std::string run = home_.File("run");
    ::mkdir(run.c_str(), 0700);
    ::mkdir(home_.File("cfg").c_str(), 0700);
    nkmidi::test::WriteFile(home_.File("cfg/nkMidi.ini"), ini);
    std::map<std::string, std::string> variables = {
        {"HOME", home_.Path()},   {"XDG_CONFIG_HOME", home_.File("config")},
        {"XDG_RUNTIME_DIR", run}, {"QT_QPA_PLATFORM", "offscreen"},
        {"DISPLAY", ""},          {"WAYLAND_DISPLAY", ""}};
    // Applied last, so a caller's value replaces a default: {"DISPLAY", ":0"} would override the
    // empty one.
    for (const auto& [name, value] : environment) {
        variables[name] = value;
    }
    pid_ = nkmidi::test::StartProcess(
        NKMIDI_PROGRAM, {"-m", "-a", home_.Path(), "-i", home_.File("cfg/nkMidi.ini")}, variables,
        home_);
}

BridgeProcess::~BridgeProcess() {
    // The check matters: kill with a pid of -1 would signal every process that this user may
    // signal.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

bool BridgeProcess::IsRunning() const {
    return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0;
}

std::string BridgeProcess::Errors() const {
    return nkmidi::test::ReadFile(home_.File("stderr.txt"));
}

int BridgeProcess::Stop() {
    ::kill(pid_, SIGTERM);
    const int code = nkmidi::test::FinishProcess(pid_, home_).exitCode;
    // The child is finished, so the destructor must not signal its old pid.
    pid_ = -1;
    return code;
}

std::string BridgeIni(unsigned port, int devices, const std::string& extra) {
    std::string list;
    // Two devices give "0 1 ", none gives an empty list.
    for (int device = 0; device < devices; ++device) {
        list += std::to_string(device) + " ";
    }
    return "[Network]\nBroadcastAddress=127.255.255.255\nPort=" + std::to_string(port) +
           "\nApplicationId=MIDI\n[RemoteCmd]\nDestination=\n[Midi]\nFilterNoteOff=0\n"
           "TextCmd=AUXMIDI\nDevices=" +
           list + "\n" + extra;
}

// Device 1 with 144, 60, 100 gives REMOTE: "MIDI" "" "AUXMIDI/1/144/60/100" 1.
std::string RemoteText(unsigned device, unsigned status, unsigned data1, unsigned data2) {
    return "REMOTE: \"MIDI\" \"\" \"AUXMIDI/" + std::to_string(device) + "/" +
           std::to_string(status) + "/" + std::to_string(data1) + "/" + std::to_string(data2) +
           "\" 1";
}

} // namespace nkbench
