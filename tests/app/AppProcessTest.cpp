// nkMidi as a process: the help, the command-line errors, an unknown profile, a second
// instance, a lock left by a killed instance, and the relaunch after a Restart. Each test has
// its own configuration and runtime folders, so the lock of one test never meets another's.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

#include "ProcessRunner.h"
#include "VirtualDisplay.h"
#include "app/linux/FlockInstanceLock.h"
#include "res/Strings.h"

namespace nkmidi {
namespace {

using test::ProcessResult;

class AppProcessTest : public ::testing::Test {
protected:
    AppProcessTest() {
        ::mkdir(RuntimeFolder().c_str(), 0700);
        // No desktop, whatever the caller's session has: a test that wants a display starts its
        // own server and names it.
        environment = {{"HOME", home.Path()},
                       {"XDG_CONFIG_HOME", ConfigHome()},
                       {"XDG_RUNTIME_DIR", RuntimeFolder()},
                       {"DISPLAY", ""},
                       {"WAYLAND_DISPLAY", ""}};
    }

    std::string ConfigHome() const { return home.File("config"); }
    std::string RuntimeFolder() const { return home.File("run"); }
    std::string DefaultIni() const { return ConfigHome() + "/Nukalog/cfg/nkMidi.ini"; }

    ProcessResult Run(const std::vector<std::string>& arguments,
                      const std::string& program = NKMIDI_PROGRAM) {
        return test::RunProcess(program, arguments, environment, scratch);
    }

    // Holds the single-instance lock in this test's runtime folder, as a running nkMidi does.
    std::unique_ptr<InstanceLock> HoldLock() {
        ::setenv("XDG_RUNTIME_DIR", RuntimeFolder().c_str(), 1);
        return FlockInstanceLockService().Acquire("nkMidi").Lock;
    }

    std::string Usage() const { return FormatString(LoadString(IdsUsage), {ConfigHome()}); }

    test::TempFolder home;
    test::TempFolder scratch;
    std::map<std::string, std::string> environment;
};

TEST_F(AppProcessTest, HelpShowsTheUsageAndExitsWithZero) {
    for (const char* help : {"-h", "--help", "-?", "/?"}) {
        const ProcessResult result = Run({help});
        EXPECT_EQ(result.exitCode, 0) << help;
        EXPECT_EQ(result.err, "nkMidi [information]\n" + Usage() + "\n");
        EXPECT_EQ(result.out, "");
    }
    EXPECT_TRUE(std::filesystem::is_directory(ConfigHome() + "/Nukalog/cfg"));
}

TEST_F(AppProcessTest, CommandLineErrorsExitWithTwoAndTakeNoLock) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"-x"}, "Unknown option: -x"},
        {{"-m", "-a"}, "Missing value after -a"},
        {{"--profile", ""}, "Missing value after --profile"},
        {{"--Help"}, "Unknown option: --Help"},
        // Options that the GUI toolkit reserves for itself are the program's to judge.
        {{"-style", "fusion", "-m"}, "Unknown option: -style"},
        {{"-m", "-reverse"}, "Unknown option: -reverse"},
        {{"-platform", "offscreen"}, "Unknown option: -platform"},
        {{"-m", "-stylesheet", "x.qss"}, "Unknown option: -stylesheet"}};
    const auto lock = HoldLock();
    for (const auto& [arguments, line] : cases) {
        const ProcessResult result = Run(arguments);
        EXPECT_EQ(result.exitCode, 2) << line;
        EXPECT_EQ(result.err, "nkMidi [error]\n" + line + "\n\n" + Usage() + "\n");
    }
}

TEST_F(AppProcessTest, UnknownProfileExitsWithThree) {
    for (const std::string profile : {"Contest", "-reverse", "-session"}) {
        const ProcessResult result = Run({"-p", profile});
        EXPECT_EQ(result.exitCode, 3) << profile;
        EXPECT_EQ(result.err, "nkMidi [error]\nUnknown profile: \"" + profile +
                                  "\"\n\nThe profiles are created in the settings dialog (Save "
                                  "as).\n");
    }
}

// Without a desktop nobody can answer the settings dialog that a first start opens: it ends
// as cancelled, and so does the program.
TEST_F(AppProcessTest, FirstStartWithoutADesktopEndsWithTheSettingsDialogCancelled) {
    const ProcessResult result = Run({});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "nkMidi: no settings are stored in " + DefaultIni() +
                              " yet; the settings dialog needs a person; it ends as cancelled.\n");
    EXPECT_TRUE(std::filesystem::is_directory(ConfigHome() + "/Nukalog/cfg"));
    EXPECT_FALSE(std::filesystem::exists(DefaultIni()));
}

// Without a desktop, the end of a start that has no usable settings names the file and says
// what is wrong with it.
TEST_F(AppProcessTest, HeadlessEndWithoutUsableSettingsNamesTheFileAndTheReason) {
    const std::string ini = scratch.File("s.ini");
    const std::string tail = "; the settings dialog needs a person; it ends as cancelled.\n";
    const struct {
        const char* name;
        std::function<void()> make;
        std::string iniPath;
        std::string err;
    } cases[] = {
        {"invalid stored value",
         [&] { test::WriteFile(ini, "[Network]\nBroadcastAddress=192.168.1\n"); }, ini,
         "nkMidi: the stored settings in " + ini +
             " are not valid: the broadcast address \"192.168.1\" (an IPv4 address such as "
             "192.168.1.255)" +
             tail},
        {"port out of range",
         [&] { test::WriteFile(ini, "[Network]\nBroadcastAddress=127.0.0.1\nPort=70000\n"); }, ini,
         "nkMidi: the stored settings in " + ini + " are not valid: the port 70000 (1 to 65535)" +
             tail},
        {"missing folder", [] {}, "/nonexistent-nk/s.ini",
         "nkMidi: no settings are stored in /nonexistent-nk/s.ini yet, and its folder cannot keep "
         "them (/nonexistent-nk/: No such file or directory)" +
             tail},
        {"folder in place of the file", [&] { std::filesystem::create_directory(ini); }, ini,
         "nkMidi [error]\nCannot read the settings file \"" + ini + "\": it is a folder.\n" +
             "nkMidi: the settings file " + ini + " cannot be read (it is a folder)" + tail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(ini);
        c.make();
        const ProcessResult result = Run({"-i", c.iniPath});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.err, c.err);
    }
}

TEST_F(AppProcessTest, WithoutXdgConfigHomeTheConfigurationIsUnderHome) {
    environment["XDG_CONFIG_HOME"] = "";
    const ProcessResult result = Run({});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(std::filesystem::is_directory(home.Path() + "/.config/Nukalog/cfg"));
}

// A valid start profile becomes the settings and is saved; the program then runs until a
// signal ends it like the Exit command.
TEST_F(AppProcessTest, StartProfileIsAppliedSavedAndTheProgramRunsUntilTerminated) {
    std::filesystem::create_directories(ConfigHome() + "/Nukalog/cfg");
    test::WriteFile(DefaultIni(), "[Profile2]\nName=Studio\nBroadcastAddress=127.255.255.255\n"
                                  "ApplicationId=MIDI\nTextCmd=AUXMIDI\n");
    const ProcessResult result =
        test::RunProcessUntil(NKMIDI_PROGRAM, {"-p", "Studio"}, environment, scratch, [this] {
            return test::ReadFile(DefaultIni()).find("[Network]") != std::string::npos;
        });
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string ini = test::ReadFile(DefaultIni());
    EXPECT_NE(ini.find("[Network]\nBroadcastAddress=127.255.255.255\nPort=9871\n"),
              std::string::npos)
        << ini;
}

// A settings file its owner made read-only stays as it is: the start profile is still used,
// the program runs, and the user is told once that the settings could not be saved.
TEST_F(AppProcessTest, ReadOnlyIniIsKeptAndTheUserIsToldOnce) {
    std::filesystem::create_directories(ConfigHome() + "/Nukalog/cfg");
    const std::string frozen = "[Profile2]\nName=Studio\nBroadcastAddress=127.255.255.255\n"
                               "ApplicationId=MIDI\nTextCmd=AUXMIDI\n";
    test::WriteFile(DefaultIni(), frozen);
    ::chmod(DefaultIni().c_str(), 0444);
    const std::string notice = "nkMidi [warning]\nThe settings could not be saved in " +
                               DefaultIni() + ": the file is read-only.";
    const ProcessResult result =
        test::RunProcessUntil(NKMIDI_PROGRAM, {"-p", "Studio"}, environment, scratch, [&] {
            return test::ReadFile(scratch.File("stderr.txt")).find(notice) != std::string::npos;
        });
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const auto told = result.err.find(notice);
    ASSERT_NE(told, std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("could not be saved", told + notice.size()), std::string::npos)
        << result.err;
    EXPECT_EQ(test::ReadFile(DefaultIni()), frozen);
    struct stat status {};
    ASSERT_EQ(::stat(DefaultIni().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0444u);
}

// On a desktop, a COM port that opens but cannot be set up brings up its error dialog at start.
// SIGTERM (like Exit) ends the dialog without an answer and the program with 0; the stored
// choice of the port is left as it was.
TEST_F(AppProcessTest, TerminationEndsAWaitingDialogAndTheProgram) {
    test::VirtualDisplay display;
    if (display.Name().empty()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    std::filesystem::create_directories(ConfigHome() + "/Nukalog/cfg");
    const std::string notAPort = scratch.File("not-a-port");
    test::WriteFile(notAPort, "");
    const std::string ini = "[Network]\nBroadcastAddress=127.255.255.255\nPort=9871\n"
                            "[Com]\nEnable=1\nPort=COM3\nDevice=10\nCts=1\n"
                            "[ComPaths]\nCOM3=" +
                            notAPort + "\n";
    test::WriteFile(DefaultIni(), ini);
    environment["DISPLAY"] = display.Name();
    environment["QT_QPA_PLATFORM"] = "";
    // The X11 platform plugin and the libraries under it keep allocations until the process
    // image goes away; under the address sanitizer they would be reported as leaks at exit and
    // change the exit code that this test checks.
    environment["ASAN_OPTIONS"] = "detect_leaks=0";

    const pid_t child = test::StartProcess(NKMIDI_PROGRAM, {}, environment, scratch);
    bool shown = false;
    for (int i = 0; i < 1500 && !shown; ++i) { // a start-up bound, not a timing check
        ::usleep(20000);
        shown = display.ShowsWindow("COM port opening error");
    }
    EXPECT_TRUE(shown);
    ::kill(child, SIGTERM);
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 1000 && ended == 0; ++i) {
        ::usleep(20000);
        ended = ::waitpid(child, &status, WNOHANG);
    }
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "nkMidi still waited for the dialog 20 s after SIGTERM";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(test::ReadFile(DefaultIni()), ini);
}

// Once Exit has begun, further signals are absorbed: a service manager or an impatient user
// repeating SIGTERM gets the same orderly end with exit code 0, not a process killed halfway
// through releasing its devices.
TEST_F(AppProcessTest, SignalsRepeatedDuringTheEndAreAbsorbed) {
    std::filesystem::create_directories(ConfigHome() + "/Nukalog/cfg");
    test::WriteFile(DefaultIni(), "[Profile1]\nName=Studio\nBroadcastAddress=127.255.255.255\n");
    const pid_t child = test::StartProcess(NKMIDI_PROGRAM, {"-p", "Studio"}, environment, scratch);
    for (int i = 0; i < 1500 && test::ReadFile(DefaultIni()).find("[Network]") == std::string::npos;
         ++i) {
        ::usleep(20000);
    }
    const int status = test::SignalUntilEnded(child, SIGTERM);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(AppProcessTest, SecondInstanceExitsWithFourUnlessMultiInstance) {
    auto lock = HoldLock();
    ASSERT_NE(lock, nullptr);
    const std::string refused =
        "nkMidi [error]\nAnother instance of nkMidi is already running.\n\nIf you want to run "
        "several instances (with different ini files and MIDI devices), use the -m or "
        "--multi-instance parameter in the command line.\n";
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"-p", "No such profile"}}) {
        const ProcessResult result = Run(arguments);
        EXPECT_EQ(result.exitCode, 4);
        EXPECT_EQ(result.err, refused);
    }
    EXPECT_EQ(Run({"-m"}).exitCode, 0);
    lock.reset();
    EXPECT_EQ(Run({}).exitCode, 0);
}

TEST_F(AppProcessTest, LockOfAKilledInstanceIsFree) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const auto lock = HoldLock();
        const char byte = lock ? 1 : 0;
        (void)!::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1);
    EXPECT_EQ(Run({}).exitCode, 4);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_EQ(Run({}).exitCode, 0);
    ::close(ready[0]);
    ::close(ready[1]);
}

// Nothing that another user can place at the lock's path switches the lock off: a link or a
// file of another owner there is replaced by a lock of our own, which a second taker finds
// held. Where no private folder can be had at all, the reason is given instead.
TEST_F(AppProcessTest, LockCannotBeSwitchedOffFromOutside) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can place a file of another user";
    }
    const std::string lockPath = RuntimeFolder() + "/nkMidi.lock";
    const std::pair<const char*, std::function<void()>> occupations[] = {
        {"link to another file",
         [&] {
             test::WriteFile(scratch.File("elsewhere"), "");
             std::filesystem::create_symlink(scratch.File("elsewhere"), lockPath);
         }},
        {"dangling link",
         [&] { std::filesystem::create_symlink(scratch.File("nothing"), lockPath); }},
        {"file of another user",
         [&] {
             test::WriteFile(lockPath, "");
             ASSERT_EQ(::chown(lockPath.c_str(), 4321, 4321), 0);
         }},
    };
    ::setenv("XDG_RUNTIME_DIR", RuntimeFolder().c_str(), 1);
    for (const auto& [name, occupy] : occupations) {
        SCOPED_TRACE(name);
        std::filesystem::remove(lockPath);
        occupy();
        InstanceLockResult first = FlockInstanceLockService().Acquire("nkMidi");
        EXPECT_NE(first.Lock, nullptr) << first.Problem;
        EXPECT_TRUE(FlockInstanceLockService().Acquire("nkMidi").AlreadyHeld);
    }

    // A runtime folder that others may write in is not used; the private folder in /tmp that
    // takes its place can be occupied by another user, and then that is said.
    const std::string name = "nkMidiTest" + std::to_string(::getpid());
    const std::string fallback = "/tmp/" + name + "-" + std::to_string(::getuid());
    ASSERT_EQ(::chmod(RuntimeFolder().c_str(), 0777), 0);
    {
        InstanceLockResult own = FlockInstanceLockService().Acquire(name);
        EXPECT_NE(own.Lock, nullptr) << own.Problem;
        EXPECT_TRUE(std::filesystem::exists(fallback + "/" + name + ".lock"));
    }
    std::filesystem::remove_all(fallback);
    ASSERT_EQ(::mkdir(fallback.c_str(), 0777), 0);
    ASSERT_EQ(::chown(fallback.c_str(), 4321, 4321), 0);
    InstanceLockResult none = FlockInstanceLockService().Acquire(name);
    std::filesystem::remove_all(fallback);
    EXPECT_EQ(none.Lock, nullptr);
    EXPECT_FALSE(none.AlreadyHeld);
    EXPECT_EQ(none.Problem, fallback + " belongs to another user or others may write in it");
}

TEST_F(AppProcessTest, RestartRelaunchesTheProgramWithTheSameArguments) {
    const std::string folder = ConfigHome() + "/My cfg/cfg";
    std::filesystem::create_directories(folder);
    const std::string profile = "Ünï \"q\" -m";
    test::WriteFile(folder + "/two words.ini", "[Profile1]\nName=" + profile + "\n");
    environment["NKMIDI_PROBE_LOG"] = scratch.File("runs.log");

    const ProcessResult result =
        Run({"-a", "My cfg", "-i", "two words.ini", "-p", profile}, NKMIDI_RELAUNCH_PROBE);
    EXPECT_EQ(result.exitCode, 0) << result.err;

    const std::string log = test::ReadFile(scratch.File("runs.log"));
    const auto lineEnd = log.find('\n');
    ASSERT_NE(lineEnd, std::string::npos);
    const std::string first = log.substr(0, lineEnd + 1);
    EXPECT_EQ(first.substr(first.find(" args=")), " args=[-a][My cfg][-i][two words.ini][-p][" +
                                                      profile + "] profile=" + profile + "\n");
    // The same process image again (exec keeps the process id), having taken the lock anew.
    EXPECT_EQ(log, first + first);
}

} // namespace
} // namespace nkmidi
