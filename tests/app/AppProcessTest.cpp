// nkMidi as a process: the help, the command-line errors, an unknown profile, a second
// instance, a lock left by a killed instance, a display that cannot be opened, and the relaunch
// after a Restart. Each test has its own configuration folders and, in a mount namespace of its
// own, its own lock folder and /run/user, so the lock of one test never meets another's.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

#include "PrivateUserFolders.h"
#include "ProcessRunner.h"
#include "PseudoTerminal.h"
#include "VirtualDisplay.h"
#include "app/CnkMidiApp.h"
#include "app/linux/FlockInstanceLock.h"
#include "res/Strings.h"

namespace nkmidi {
namespace {

using test::ProcessResult;

class AppProcessTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { privateRuntimeProblem = test::MakePrivateUserFolders(); }

    void SetUp() override {
        if (!privateRuntimeProblem.empty()) {
            GTEST_SKIP() << "the single-instance lock cannot be kept apart from a real nkMidi's: "
                         << privateRuntimeProblem;
        }
    }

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

    // Holds the user's single-instance lock, as a running nkMidi does.
    static std::unique_ptr<InstanceLock> HoldLock() {
        return FlockInstanceLockService().Acquire("nkMidi").Lock;
    }

    static std::string LockFolder() { return UserInstanceLockPlace().Folder; }
    // The runtime folder that a login makes for the user.
    static std::string LoginRuntimeFolder() { return "/run/user/" + std::to_string(::getuid()); }

    std::string Usage() const { return FormatString(LoadString(IdsUsage), {ConfigHome()}); }

    // Waits until the condition holds, for at most 30 s: a start-up bound, not a timing check.
    static bool AwaitCondition(const std::function<bool()>& condition) {
        for (int i = 0; i < 1500; ++i) {
            if (condition()) {
                return true;
            }
            ::usleep(20000);
        }
        return false;
    }

    // A program started with a valid start profile runs once it has saved the settings.
    bool AwaitSettingsSaved() const {
        return AwaitCondition(
            [this] { return test::ReadFile(DefaultIni()).find("[Network]") != std::string::npos; });
    }

    test::TempFolder home;
    test::TempFolder scratch;
    std::map<std::string, std::string> environment;
    static inline std::string privateRuntimeProblem;
};

// Without a desktop the answers to --help and --version go to standard output; nothing is
// created for them.
TEST_F(AppProcessTest, HelpAndVersionAnswerOnStandardOutputAndCreateNothing) {
    for (const char* help : {"-h", "--help", "-?", "/?"}) {
        const ProcessResult result = Run({help});
        EXPECT_EQ(result.exitCode, 0) << help;
        EXPECT_EQ(result.out, Usage() + "\n");
        EXPECT_EQ(result.err, "");
    }
    const ProcessResult version = Run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "nkMidi version " + std::string(LoadString(IdsProgramVersion)) +
                               "\nnkCom version 2.0.8.0\n");
    EXPECT_FALSE(std::filesystem::exists(ConfigHome()));
}

// On a desktop, a start from a terminal answers there too, rather than in a box that waits.
TEST_F(AppProcessTest, OnADesktopATerminalGetsTheAnswers) {
    test::VirtualDisplay display;
    if (display.Name().empty()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    environment["DISPLAY"] = display.Name();
    environment["QT_QPA_PLATFORM"] = "";
    environment["ASAN_OPTIONS"] = "detect_leaks=0";
    int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    const std::string follower = ::ptsname(terminal);
    const pid_t child = ::fork();
    if (child == 0) {
        const int input = ::open(follower.c_str(), O_RDWR | O_NOCTTY);
        ::dup2(input, 0);
        for (const auto& [name, value] : environment) {
            value.empty() ? ::unsetenv(name.c_str()) : ::setenv(name.c_str(), value.c_str(), 1);
        }
        const int out =
            ::open(scratch.File("stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::execl(NKMIDI_PROGRAM, NKMIDI_PROGRAM, "--version", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    if (!AwaitCondition([&] { return ::waitpid(child, &status, WNOHANG) == child; })) {
        ::kill(child, SIGKILL); // it waits for a person to answer a box
        ::waitpid(child, &status, 0);
    }
    ::close(terminal);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_NE(test::ReadFile(scratch.File("stdout.txt")).find("nkCom version"), std::string::npos);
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
                                  "as).\nThere are no profiles in " +
                                  DefaultIni() + " yet.\n");
    }
}

// Without a desktop nobody can answer the settings dialog that a first start opens: it ends
// as cancelled, and so does the program, with an exit code that a script can see. That line is
// all it says, also where no XDG_RUNTIME_DIR is set (a start outside a login session).
TEST_F(AppProcessTest, FirstStartWithoutADesktopEndsWithTheSettingsDialogCancelled) {
    for (const std::string& runtime : {RuntimeFolder(), std::string()}) {
        SCOPED_TRACE("XDG_RUNTIME_DIR=" + runtime);
        environment["XDG_RUNTIME_DIR"] = runtime;
        const ProcessResult result = Run({});
        EXPECT_EQ(result.exitCode, kExitNoUsableSettings);
        EXPECT_EQ(result.err, "nkMidi: no settings are stored in " + DefaultIni() +
                                  " yet; the settings dialog needs a person; it ends as "
                                  "cancelled.\n");
        EXPECT_TRUE(std::filesystem::is_directory(ConfigHome() + "/Nukalog/cfg"));
        EXPECT_FALSE(std::filesystem::exists(DefaultIni()));
    }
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
         "nkMidi: the stored settings in " + ini +
             " are not valid: the port \"70000\" (1 to 65535)" + tail},
        {"port that is no number",
         [&] { test::WriteFile(ini, "[Network]\nBroadcastAddress=127.0.0.1\nPort=nine\n"); }, ini,
         "nkMidi: the stored settings in " + ini +
             " are not valid: the port \"nine\" (1 to 65535)" + tail},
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
        EXPECT_EQ(result.exitCode, kExitNoUsableSettings);
        EXPECT_EQ(result.err, c.err);
    }
}

TEST_F(AppProcessTest, WithoutXdgConfigHomeTheConfigurationIsUnderHome) {
    environment["XDG_CONFIG_HOME"] = "";
    const ProcessResult result = Run({});
    EXPECT_EQ(result.exitCode, kExitNoUsableSettings);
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
    // A terminal device without modem lines: listed as COM3, but it does not open.
    const test::PseudoTerminal terminal;
    const std::string notAPort = terminal.Path();
    ASSERT_FALSE(notAPort.empty());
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
    EXPECT_TRUE(AwaitSettingsSaved());
    const int status = test::SignalUntilEnded(child, SIGTERM);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// An end that hangs can still be ended: a signal that comes after the orderly end had its time
// ends the process, as the signal would without a handler.
TEST_F(AppProcessTest, ASignalEndsAnEndThatHangs) {
    const pid_t child = test::StartProcess(NKMIDI_EXIT_SIGNALS_PROBE, {}, environment, scratch);
    const auto said = [this](const std::string& line) {
        return AwaitCondition([&] {
            return test::ReadFile(scratch.File("stdout.txt")).find(line) != std::string::npos;
        });
    };
    ASSERT_TRUE(said("ready"));
    ::kill(child, SIGTERM);
    EXPECT_TRUE(said("ending"));
    const int status = test::SignalUntilEnded(child, SIGTERM);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
        << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                : "exited with " + std::to_string(WEXITSTATUS(status)));
}

// Whether the process ignores and whether it catches the signal, from the kernel's view of it.
std::pair<bool, bool> SignalDisposition(pid_t process, int signal) {
    const std::string status = test::ReadFile("/proc/" + std::to_string(process) + "/status");
    const auto maskHas = [&](const std::string& field) {
        const auto at = status.find(field + ":\t");
        return at != std::string::npos &&
               ((std::stoull(status.substr(at + field.size() + 2, 16), nullptr, 16) >>
                 (signal - 1)) &
                1) != 0;
    };
    return {maskHas("SigIgn"), maskHas("SigCgt")};
}

// nohup, or a shell's background job: a signal inherited as ignored stays ignored, while the
// others still end the program like Exit.
TEST_F(AppProcessTest, HangupInheritedAsIgnoredStaysIgnored) {
    std::filesystem::create_directories(ConfigHome() + "/Nukalog/cfg");
    test::WriteFile(DefaultIni(), "[Profile1]\nName=Studio\nBroadcastAddress=127.255.255.255\n");
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGHUP, &ignore, &previous);
    const pid_t child = test::StartProcess(NKMIDI_PROGRAM, {"-p", "Studio"}, environment, scratch);
    ::sigaction(SIGHUP, &previous, nullptr);
    EXPECT_TRUE(AwaitSettingsSaved());
    EXPECT_EQ(SignalDisposition(child, SIGHUP), std::make_pair(true, false));
    EXPECT_EQ(SignalDisposition(child, SIGTERM), std::make_pair(false, true));
    const int status = test::SignalUntilEnded(child, SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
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
    EXPECT_EQ(Run({"-m"}).exitCode, kExitNoUsableSettings);
    lock.reset();
    EXPECT_EQ(Run({}).exitCode, kExitNoUsableSettings);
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
    EXPECT_EQ(Run({}).exitCode, kExitNoUsableSettings);
    ::close(ready[0]);
    ::close(ready[1]);
}

// Nothing that another user can place at the lock's path switches the lock off: a link or a
// file of another owner there is replaced by a lock of our own, which a second taker finds
// held.
TEST_F(AppProcessTest, LockCannotBeSwitchedOffFromOutside) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can place a file of another user";
    }
    const std::string lockPath = LockFolder() + "/nkMidi.lock";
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
    for (const auto& [name, occupy] : occupations) {
        SCOPED_TRACE(name);
        std::filesystem::remove(lockPath);
        occupy();
        InstanceLockResult first = FlockInstanceLockService().Acquire("nkMidi");
        EXPECT_NE(first.Lock, nullptr) << first.Problem;
        EXPECT_TRUE(FlockInstanceLockService().Acquire("nkMidi").AlreadyHeld);
    }
}

// The lock is the user's, whatever the environment of a start: one started from a terminal
// with a runtime folder in XDG_RUNTIME_DIR and one started without it (as an autostart entry
// or a cron job may be), or with another home, are one instance.
TEST_F(AppProcessTest, StartsWithDifferentEnvironmentsAreOneInstance) {
    std::filesystem::create_directories(ConfigHome() + "/Nukalog/cfg");
    test::WriteFile(DefaultIni(), "[Profile1]\nName=Studio\nBroadcastAddress=127.255.255.255\n");
    test::TempFolder running;
    const pid_t first = test::StartProcess(NKMIDI_PROGRAM, {"-p", "Studio"}, environment, running);
    EXPECT_TRUE(AwaitSettingsSaved());
    const std::string otherRuntime = scratch.File("run");
    ::mkdir(otherRuntime.c_str(), 0700);
    const std::map<std::string, std::string> others[] = {
        {{"XDG_RUNTIME_DIR", ""}},
        {{"XDG_RUNTIME_DIR", otherRuntime}},
        {{"XDG_RUNTIME_DIR", ""}, {"HOME", scratch.Path()}, {"XDG_CACHE_HOME", ""}},
    };
    for (const auto& changes : others) {
        std::map<std::string, std::string> second = environment;
        for (const auto& [name, value] : changes) {
            second[name] = value;
        }
        // A profile that does not exist ends a start that is not refused, with 3.
        const ProcessResult result =
            test::RunProcess(NKMIDI_PROGRAM, {"-p", "No such profile"}, second, scratch);
        EXPECT_EQ(result.exitCode, 4) << result.err;
    }
    const int status = test::SignalUntilEnded(first, SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A login while nkMidi runs makes the user's runtime folder, a logout removes it: a start after
// either is the same instance as the one from before. A refused start is refused before the
// toolkit starts, so it makes no runtime folder that XDG_RUNTIME_DIR names and that is missing.
TEST_F(AppProcessTest, ARuntimeFolderThatAppearsOrGoesMakesNoSecondInstance) {
    std::filesystem::create_directories(ConfigHome() + "/Nukalog/cfg");
    const std::string login = LoginRuntimeFolder();
    const std::string missing = scratch.File("not made");
    for (const bool loggedInAtFirst : {false, true}) {
        SCOPED_TRACE(loggedInAtFirst ? "a logout while it runs" : "a login while it runs");
        test::WriteFile(DefaultIni(),
                        "[Profile1]\nName=Studio\nBroadcastAddress=127.255.255.255\n");
        std::filesystem::remove_all(login);
        if (loggedInAtFirst) {
            ::mkdir(login.c_str(), 0700);
        }
        std::map<std::string, std::string> first = environment;
        first["XDG_RUNTIME_DIR"] = loggedInAtFirst ? login : "";
        test::TempFolder running;
        const pid_t firstPid = test::StartProcess(NKMIDI_PROGRAM, {"-p", "Studio"}, first, running);
        EXPECT_TRUE(AwaitSettingsSaved());
        if (loggedInAtFirst) {
            std::filesystem::remove_all(login);
        } else {
            ::mkdir(login.c_str(), 0700);
        }
        for (const std::string& runtime : {loggedInAtFirst ? std::string() : login, missing}) {
            std::map<std::string, std::string> second = environment;
            second["XDG_RUNTIME_DIR"] = runtime;
            // A profile that does not exist ends a start that is not refused, with 3.
            const ProcessResult result =
                test::RunProcess(NKMIDI_PROGRAM, {"-p", "No such profile"}, second, scratch);
            EXPECT_EQ(result.exitCode, 4) << runtime << ": " << result.err;
        }
        EXPECT_FALSE(std::filesystem::exists(missing));
        const int status = test::SignalUntilEnded(firstPid, SIGTERM);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
}

// Whether a program of the X clients opens the display.
bool DisplayOpens(const std::string& display) {
    return std::system(("xdpyinfo -display " + display + " >/dev/null 2>&1").c_str()) == 0;
}

// A DISPLAY that names no display that opens (an X server that has ended, or none at all on
// :99) is not the toolkit's abort: the answers (--help, --version, --status) need no display,
// and a start says so in one line and runs as it does without a desktop.
TEST_F(AppProcessTest, ADisplayThatCannotBeOpenedMeansNoDesktop) {
    std::vector<std::string> displays;
    {
        // Far above the numbers that the servers of other tests take, which could take it anew.
        int number = 500 + ::getpid() % 400;
        while (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")) {
            ++number;
        }
        const test::VirtualDisplay ended(number);
        if (ended.Name().empty()) {
            GTEST_SKIP() << "Xvfb is not installed";
        }
        displays.push_back(ended.Name());
    }
    if (!DisplayOpens(":99")) {
        displays.push_back(":99");
    }
    std::filesystem::create_directories(ConfigHome() + "/Nukalog/cfg");
    environment["QT_QPA_PLATFORM"] = "";
    for (const std::string& display : displays) {
        SCOPED_TRACE(display);
        ASSERT_FALSE(DisplayOpens(display));
        environment["DISPLAY"] = display;
        const std::string told = "nkMidi: the display " + display +
                                 " cannot be opened (no X server accepts a connection there); "
                                 "nkMidi runs without a desktop.\n";
        const ProcessResult version = Run({"--version"});
        EXPECT_EQ(version.exitCode, 0);
        EXPECT_NE(version.out.find("nkCom version"), std::string::npos);
        EXPECT_EQ(version.err, "");
        const ProcessResult help = Run({"--help"});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_EQ(help.out, Usage() + "\n");
        const ProcessResult status = Run({"--status"});
        EXPECT_EQ(status.exitCode, kExitNoInstance);
        EXPECT_EQ(status.err, "");

        std::filesystem::remove(DefaultIni());
        const ProcessResult unusable = Run({});
        EXPECT_EQ(unusable.exitCode, kExitNoUsableSettings);
        EXPECT_EQ(unusable.err, told + "nkMidi: no settings are stored in " + DefaultIni() +
                                    " yet; the settings dialog needs a person; it ends as "
                                    "cancelled.\n");

        test::WriteFile(DefaultIni(),
                        "[Profile1]\nName=Studio\nBroadcastAddress=127.255.255.255\n");
        const ProcessResult usable =
            test::RunProcessUntil(NKMIDI_PROGRAM, {"-p", "Studio"}, environment, scratch, [this] {
                return test::ReadFile(DefaultIni()).find("[Network]") != std::string::npos;
            });
        EXPECT_EQ(usable.exitCode, 0);
        EXPECT_EQ(usable.err, told);
    }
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
