// nkmidi-devices as an operator runs it: the listing of a JACK controller and a pinned
// pseudo-terminal, and the exit code and report of each port that cannot be watched, the
// permission case as an unprivileged user.
#include "JackServerSuite.h"
#include "MidiTestHost.h"
#include "ProcessRunner.h"
#include "PseudoTerminal.h"
#include "config/IniAccess.h"
#include "config/IniNameTable.h"
#include "config/SettingsStore.h"
#include "midi/MidiInputSlots.h"
#include "midi/linux/JackMidiInputService.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <sys/file.h>
#include <unistd.h>

namespace nkmidi::test {
namespace {

constexpr const char* kSetpriv = "/usr/bin/setpriv";

// Runs a program as the user nobody, with no groups.
ProcessResult RunAsNobody(std::vector<std::string> command,
                          const std::map<std::string, std::string>& environment,
                          const TempFolder& output) {
    command.insert(command.begin(), {"--reuid=nobody", "--regid=nogroup", "--clear-groups"});
    return RunProcess(kSetpriv, command, environment, output);
}

// A folder of the test's own that the user nobody can enter, holding copies of a program and
// of a file that it reads: the build tree and the system's temporary folder may lie under folders
// that only their owner may enter (a mktemp -d folder is mode 0700). The first candidate that
// nobody can reach serves; Path() is empty when none does.
class FolderForNobody {
public:
    FolderForNobody(const std::string& program, const std::string& file, const TempFolder& output) {
        namespace fs = std::filesystem;
        for (const fs::path& candidate : {fs::temp_directory_path(), fs::path("/tmp"),
                                          fs::path("/var/tmp"), fs::path("/dev/shm")}) {
            std::string pattern = (candidate / "nkmidi-nobody-XXXXXX").string();
            if (::mkdtemp(pattern.data()) == nullptr) {
                continue;
            }
            path_ = pattern;
            fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
            std::error_code programFailed, fileFailed;
            fs::copy_file(program, File(program), programFailed);
            fs::copy_file(file, File(file), fileFailed);
            if (!programFailed && !fileFailed &&
                RunAsNobody({"/usr/bin/test", "-x", File(program), "-a", "-r", File(file)}, {},
                            output)
                        .exitCode == 0) {
                return;
            }
            fs::remove_all(path_, fileFailed);
            path_.clear();
        }
    }
    ~FolderForNobody() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    FolderForNobody(const FolderForNobody&) = delete;
    FolderForNobody& operator=(const FolderForNobody&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& path) const {
        return path_ + "/" + std::filesystem::path(path).filename().string();
    }

private:
    std::string path_;
};

class DevicesProgram : public JackServerSuite {
protected:
    void SetUp() override {
        JackServerSuite::SetUp();
        ASSERT_FALSE(pty.empty());
        ini = scratch.File("nkMidi.ini");
        WriteFile(ini, "[ComPaths]\nCOM7=" + pty + "\nCOM9=/nonexistent/serial-adapter\n");
    }
    ProcessResult Run(std::vector<std::string> arguments,
                      std::map<std::string, std::string> environment = {}) {
        arguments.insert(arguments.begin(), {"-i", ini});
        environment.emplace("HOME", scratch.Path());
        return RunProcess(NKMIDI_DEVICES_PROGRAM, arguments, environment, output);
    }

    TempFolder scratch;
    TempFolder output;
    PseudoTerminal terminal;
    const std::string& pty = terminal.Path();
    std::string ini;
};

TEST_F(DevicesProgram, ListsJackControllersAndPinnedPortsAsNkMidiNumbersThem) {
    JackController controller("devices");
    ASSERT_TRUE(controller.IsConnected());
    ASSERT_TRUE(controller.AddPort("pedal"));
    ASSERT_TRUE(controller.AddPort("keys"));
    const auto result = Run({}, {{"NKMIDI_MIDI_API", "jack"}});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("MIDI inputs (JACK):\n  0  " + controller.FullName("keys") +
                              "\n  1  " + controller.FullName("pedal") + "\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("Serial ports:\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("  COM7   " + pty + "  [ComPaths]\n"), std::string::npos)
        << result.out;
}

// The pedal is selected as slot 0 and a new controller sorts before it: the tool lists the
// pedal as 0, as its commands carry it, marked selected, and the new one under the next row,
// exactly as the program's slots take them from the same file.
TEST_F(DevicesProgram, NumbersTheControllersAsTheProgramsSlotsFromTheSameFile) {
    JackController controller("devices");
    ASSERT_TRUE(controller.IsConnected());
    ASSERT_TRUE(controller.AddPort("pedal"));
    ASSERT_TRUE(controller.AddPort("burst"));
    const std::string pedal = controller.FullName("pedal");
    const std::string burst = controller.FullName("burst");
    WriteFile(ini, "[Midi]\nDevices=0 \nDeviceNames=0=" + pedal + "\n");
    const auto result = Run({}, {{"NKMIDI_MIDI_API", "jack"}});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("MIDI inputs (JACK):\n  0  " + pedal + "  [selected]\n  1  " + burst +
                              "\n"),
              std::string::npos)
        << result.out;

    nkmidi::IniFile file(ini);
    const nkmidi::IniNameTable names = nkmidi::BuildIniNameTable();
    nkmidi::Settings settings = nkmidi::LoadSettings(nkmidi::IniAccess(names, file));
    JackMidiInputService service("program");
    TestWindow window;
    TestHost host;
    MidiInputSlots program(service, window, host);
    program.EnumerateMidiInputs();
    program.ApplyMidiSelection(settings.Devices, settings.DeviceNames);
    ASSERT_TRUE(program.IsOpen(0));
    EXPECT_EQ(program.OpenedDeviceName(0), pedal);
    EXPECT_EQ(program.ShownDeviceName(1), burst);
    EXPECT_TRUE(host.Errors.empty());
}

TEST_F(DevicesProgram, PortsThatCannotBeWatchedEndWithTheirExitCodes) {
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string errorPart;
    };
    // A pseudo-terminal is a terminal device, but it has no modem lines: TIOCMGET answers
    // ENOTTY, and that is told as such, never as an unplugged port.
    const std::vector<Case> cases = {
        {{"--watch", "COM9"}, 3, "COM9 (/nonexistent/serial-adapter) is missing."},
        {{"--watch", "COM7"},
         7,
         "nkmidi-devices: Unable to open COM7. COM7 (" + pty + ") has no modem-status lines.\n"},
        {{"--watch", "LPT1"}, 2, "LPT1 is not a port name"},
        {{"--watch"}, 2, "missing value after --watch"},
        {{"--unknown"}, 2, "unknown argument '--unknown'"},
    };
    for (const Case& c : cases) {
        const auto result = Run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments.back() << ": " << result.err;
        EXPECT_NE(result.err.find(c.errorPart), std::string::npos) << result.err;
    }
}

TEST_F(DevicesProgram, ABusyPortNamesTheProcessThatHoldsIt) {
    const int held = ::open(pty.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const auto result = Run({"--watch", "COM7"});
    ::close(held);
    EXPECT_EQ(result.exitCode, 4) << result.err;
    EXPECT_NE(result.err.find("Unable to open COM7. COM7 (" + pty +
                              ") is busy: it is held by "
                              "process " +
                              std::to_string(::getpid()) + " ("),
              std::string::npos)
        << result.err;
}

TEST_F(DevicesProgram, AnUnprivilegedUserIsToldWhichGroupToJoin) {
    if (::getuid() != 0 || !std::filesystem::exists(kSetpriv)) {
        GTEST_SKIP() << "needs root to run the tool as the user nobody";
    }
    const FolderForNobody reachable(NKMIDI_DEVICES_PROGRAM, ini, output);
    if (reachable.Path().empty()) {
        GTEST_SKIP() << "no folder can be made that the user nobody may enter";
    }
    // A group is named only when its members may read and write the device; a device that only
    // its owner may open gets no advice to join a group (least of all root's).
    struct Case {
        const char* group;
        mode_t mode;
        std::string advice;
    };
    const Case cases[] = {
        {"dialout", 0660, "Only members of the group dialout may open it"},
        {"root", 0600, "Ask the system's administrator for access to it."},
    };
    for (const Case& c : cases) {
        const ::group* entry = ::getgrnam(c.group);
        ASSERT_NE(entry, nullptr) << c.group;
        ASSERT_EQ(::chown(pty.c_str(), 0, entry->gr_gid), 0);
        ASSERT_EQ(::chmod(pty.c_str(), c.mode), 0);
        const auto result = RunAsNobody(
            {reachable.File(NKMIDI_DEVICES_PROGRAM), "-i", reachable.File(ini), "--watch", "COM7"},
            {{"HOME", reachable.Path()}}, output);
        EXPECT_EQ(result.exitCode, 5) << result.err;
        EXPECT_NE(result.err.find("Unable to open COM7. COM7 (" + pty + "): Permission denied. " +
                                  c.advice),
                  std::string::npos)
            << result.err;
    }
}

} // namespace
} // namespace nkmidi::test
