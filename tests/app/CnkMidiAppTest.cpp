// Start-up and exit in order, with fakes of the platform services: which step ends start-up,
// with which message and exit code, and the relaunch after a Restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <sys/stat.h>

#include "AppFakes.h"
#include "TempFolder.h"
#include "app/CnkMidiApp.h"
#include "res/Strings.h"

namespace nkmidi {
namespace {

using test::Journal;

// Runs the application object through start-up and exit against fakes that write what they are
// asked to do into one shared journal, so the tests can check which steps happened, in which
// order, and with which message and exit code. A test first sets up the fakes, then calls Run,
// which builds a fresh application around them, and finally reads the journal, the exit code and
// the ini path. The journal and the fakes outlive a single Run, so a test that calls it several
// times clears the journal wherever it needs exact contents or positions. The derived fixture adds
// a fake channel to a running instance, for the status request and for a second start.
class CnkMidiAppTest : public ::testing::Test {
protected:
    // Runs start-up and the exit step with "nkMidi" and the arguments; gives the exit code.
    int Run(std::vector<std::string> arguments) {
        // The application expects the program name as first element, as in argv, so the tests list
        // just the real options.
        arguments.insert(arguments.begin(), "nkMidi");
        // The two lambdas are called by the application when it needs their value. The second
        // reads statusOutput at that moment, so a test may change the member between two Runs.
        CnkMidiApp app({folders, boxes, locks, relauncher, windows, terminal,
                        [] { return std::string("2.0.8.0"); }, instances,
                        [this] { return statusOutput; }});
        // InitInstance gives false in both outcomes, after a completed window run as well as after
        // a refused start; the exit code from ExitInstance tells them apart.
        EXPECT_FALSE(app.InitInstance(arguments));
        // Copied out because the application object ends with this function.
        iniPath = app.IniPath;
        return app.ExitInstance();
    }

    // Builds the expected help from the same string resource as the program, with the data folder
    // filled in. It therefore matches only while the folders fake keeps its default data folder.
    std::string Usage() const { return FormatString(LoadString(IdsUsage), {"/home/op/.config"}); }

    // Must stay declared before the fakes: members are built in declaration order, and each fake
    // receives the journal in its initializer.
    Journal journal;
    test::FakeFolders folders{journal};
    test::FakeMessageBoxJournal boxes{journal};
    test::FakeLocks locks{journal};
    test::FakeRelauncher relauncher{journal};
    test::FakeMainWindows windows{journal};
    std::ostream* terminal = nullptr; // the answers in boxes, as on a desktop
    // Null means no channel to a running instance, so a refused second start goes straight to the
    // box. InstanceRequestTest points it at its fake.
    InstanceChannel* instances = nullptr;
    // Null stands for a start without a console, where the answer to --status goes into a box.
    std::ostream* statusOutput = nullptr;
    std::string iniPath;
};

// The running instance as another start meets it: one answer for every request.
class FakeInstances : public InstanceChannel {
public:
    explicit FakeInstances(Journal& journal) : journal_(journal) {}
    std::unique_ptr<InstanceListener> Listen(const std::string&, InstanceRequests&,
                                             std::string& problem) override {
        // No listener is handed out, only a reason in problem.
        problem = "not in these tests";
        return nullptr;
    }
    InstanceAnswer Ask(const std::string& iniPath, InstanceRequest request,
                       std::chrono::milliseconds timeout) override {
        // Path, request text and timeout all go into the journal, so a test can check them in one
        // comparison. The request text ends in a line break, which is why the expected entries
        // read "ask status\n of ...".
        journal_.push_back("ask " + std::string(InstanceRequestText(request)) + " of " + iniPath +
                           " within " + std::to_string(timeout.count()) + " ms");
        return answer;
    }
    // Set by a test before Run; the same answer is given until it is changed.
    InstanceAnswer answer;

private:
    Journal& journal_;
};

// The journal is compared as a whole, so an extra step fails the test as much as a missing one.
// The folders come before the lock, and the lock is released only after the window is destroyed.
TEST_F(CnkMidiAppTest, NoArgumentsCreatesTheFoldersTakesTheLockAndRunsTheWindow) {
    EXPECT_EQ(Run({}), 0);
    EXPECT_EQ(iniPath, "/home/op/.config/Nukalog/cfg/nkMidi.ini");
    EXPECT_EQ(journal,
              (Journal{"create /home/op/.config/Nukalog", "create /home/op/.config/Nukalog/cfg",
                       "lock nkMidi", "create window, restart flag 0",
                       "run window on /home/op/.config/Nukalog/cfg/nkMidi.ini", "destroy window",
                       "release lock"}));
}

TEST_F(CnkMidiAppTest, WithoutDataFolderTheProgramFolderServes) {
    folders.dataFolder = std::nullopt;
    // With /opt and /opt/nk already there, the cfg folder is the only one left to create, which
    // makes it the first journal entry.
    folders.existing = {"/opt", "/opt/nk"};
    EXPECT_EQ(Run({"-m"}), 0);
    EXPECT_EQ(iniPath, "/opt/nk/cfg/nkMidi.ini");
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.front(), "create /opt/nk/cfg");
}

TEST_F(CnkMidiAppTest, AlternateFolderIsCreatedAfterTheDefaultOne) {
    EXPECT_EQ(Run({"-a", "Radio", "-i", "two.ini", "-m"}), 0);
    EXPECT_EQ(iniPath, "/home/op/.config/Radio/cfg/two.ini");
    // Entries 0 and 1 are the creation of the default Nukalog folder and its cfg, so the alternate
    // folder starts at 2.
    EXPECT_EQ(journal[2], "create /home/op/.config/Radio");
    EXPECT_EQ(journal[3], "create /home/op/.config/Radio/cfg");
}

// Help, version and command-line errors stop before anything is created: the box (on a desktop
// without a terminal) or the terminal is all they touch.
TEST_F(CnkMidiAppTest, HelpAndVersionAnswerAndCreateNothing) {
    const std::string version = "nkMidi version 1.3.0\nnkCom version 2.0.8.0";
    // --help ends the parsing, so the unknown --bogus behind it is never reported and the exit
    // code is 0, not 2.
    EXPECT_EQ(Run({"-p", "X", "--help", "--bogus"}), 0);
    EXPECT_EQ(journal, Journal{"info box: " + Usage()});
    EXPECT_NE(Usage().find("A name without / is taken in /home/op/.config.\n"), std::string::npos);
    journal.clear();
    EXPECT_EQ(Run({"-m", "--version"}), 0);
    EXPECT_EQ(journal, Journal{"info box: " + version});
    journal.clear();
    EXPECT_EQ(Run({"-x"}), 2);
    // A single entry: the error box, with no folder created before it.
    EXPECT_EQ(journal.size(), 1u);

    std::ostringstream printed;
    terminal = &printed;
    journal.clear();
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_EQ(Run({"--version"}), 0);
    // On a terminal each answer is followed by a line break, which the box text does not have.
    // Both Runs write to the same stream, so the two answers stand one after the other.
    EXPECT_EQ(printed.str(), Usage() + "\n" + version + "\n");
    EXPECT_EQ(journal, Journal{});
}

TEST_F(CnkMidiAppTest, CommandLineErrorIsReportedBeforeTheLockIsTried) {
    // With the lock held elsewhere, a start that got as far as the lock would end with 4; exit
    // code 2 shows that the command line was judged first.
    locks.heldElsewhere = true;
    EXPECT_EQ(Run({"-m", "-a"}), 2);
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back(), "error box: Missing value after -a\n\n" + Usage());
    EXPECT_EQ(Run({"--Help"}), 2);
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back(), "error box: Unknown option: --Help\n\n" + Usage());
    // The journal was not cleared between the two Runs, so this loop covers both.
    for (const auto& entry : journal) {
        EXPECT_NE(entry, "lock nkMidi");
    }
}

TEST_F(CnkMidiAppTest, SecondInstanceIsRefusedBeforeItsProfileIsChecked) {
    locks.heldElsewhere = true;
    // Both the lock and the profile would stop this start. Exit code 4 instead of 3, the code for
    // an unknown profile, shows that the lock is tried first.
    EXPECT_EQ(Run({"-p", "No such profile"}), 4);
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back(),
              "error box: Another instance of nkMidi is already running.\n\nIf you want to run "
              "several instances (with different ini files and MIDI devices), use the -m or "
              "--multi-instance parameter in the command line.");
}

TEST_F(CnkMidiAppTest, LockThatCannotBeHadIsToldOnceAndTheProgramRuns) {
    // Differs from heldElsewhere: the lock could not be tried at all. The text is the reason,
    // shown in brackets in the warning, and the start goes on to exit code 0 instead of ending
    // with 4.
    locks.unavailable = "/tmp/nkMidi-1000 belongs to another user or others may write in it";
    EXPECT_EQ(Run({}), 0);
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                            [](const std::string& entry) { return entry.starts_with("warning"); }),
              1);
    EXPECT_NE(std::find(journal.begin(), journal.end(),
                        "warning box: No single-instance lock could be taken (/tmp/nkMidi-1000 "
                        "belongs to another user or others may write in it).\n\nnkMidi runs, but "
                        "another instance started the same way would not be refused."),
              journal.end());
    EXPECT_NE(std::find(journal.begin(), journal.end(), "destroy window"), journal.end());
}

// A settings file that exists but cannot be read is named with the reason; with -p that is
// the reason the profile cannot be used, not an unknown profile.
TEST_F(CnkMidiAppTest, UnreadableSettingsFileIsNamedWithTheReason) {
    test::TempFolder folder;
    // A folder is made under the name of the ini file, so the path exists but cannot be read as a
    // file. This works whatever rights the user running the tests has.
    const std::string ini = folder.File("p.ini");
    ::mkdir(ini.c_str(), 0700);
    EXPECT_EQ(Run({"-m", "-i", ini, "-p", "Stage"}), 3);
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back(), "error box: Cannot read the settings file \"" + ini +
                                  "\": it is a folder.\n\nThe profile \"Stage\" cannot be "
                                  "looked up in it.");
    journal.clear();
    // Without -p nothing has to be looked up in the file, so the same error is only shown and the
    // window still runs.
    EXPECT_EQ(Run({"-m", "-i", ini}), 0);
    // The box is entry 0 because the Run before already created the default folders in the same
    // fake, leaving none to create now.
    EXPECT_EQ(journal[0],
              "error box: Cannot read the settings file \"" + ini + "\": it is a folder.");
    EXPECT_NE(std::find(journal.begin(), journal.end(), "destroy window"), journal.end());
}

TEST_F(CnkMidiAppTest, MultiInstanceNeitherTakesNorChecksTheLock) {
    locks.heldElsewhere = true;
    // The lock is held elsewhere, so exit code 0 is possible only if it is not consulted. Giving
    // -m twice is allowed.
    EXPECT_EQ(Run({"-m", "-m"}), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "lock nkMidi"), 0);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "destroy window"), journal.end());
}

TEST_F(CnkMidiAppTest, ProfileIsFoundByExactNameOnly) {
    test::TempFolder folder;
    const std::string ini = folder.File("p.ini");
    test::WriteFile(ini, "[Profile3]\nName=Contest\n");
    // Three near misses for "Contest" in section Profile3: another case, the number of the section
    // and a beginning of the name.
    for (const char* name : {"contest", "3", "Contes"}) {
        journal.clear();
        EXPECT_EQ(Run({"-i", ini, "-p", name}), 3);
        // The lock was taken before the profile was looked up, so its release is the last entry
        // and the box the one before it.
        EXPECT_EQ(journal[journal.size() - 2],
                  std::string("error box: Unknown profile: \"") + name +
                      "\"\n\nThe profiles are created in the settings dialog (Save as).\nThe "
                      "profiles in " +
                      ini + ": \"Contest\".");
        ASSERT_FALSE(journal.empty());
        EXPECT_EQ(journal.back(), "release lock");
    }
    journal.clear();
    EXPECT_EQ(Run({"-i", ini, "-p", "Contest"}), 0);
    const auto created = std::find(journal.begin(), journal.end(), "create window, restart flag 0");
    ASSERT_NE(created, journal.end());
    // The profile is started directly after the window is created, before the window runs.
    EXPECT_EQ(*(created + 1), "start profile Contest");
}

TEST_F(CnkMidiAppTest, UnknownProfileListsTheProfilesThatExist) {
    test::TempFolder folder;
    const std::string ini = folder.File("p.ini");
    // An empty file gets its own sentence. In the second case Profile2 has an empty name and is
    // left out, while Profile8 is found in spite of the gap in the numbers. Quotes and commas
    // inside a name are shown as they are, without escaping.
    const std::pair<std::string, std::string> cases[] = {
        {"", "There are no profiles in " + ini + " yet."},
        {"[Profile1]\nName=Zoë \"q\"\n[Profile2]\nName=\n[Profile8]\nName=Late, show\n",
         "The profiles in " + ini + ": \"Zoë \"q\"\", \"Late, show\"."},
    };
    for (const auto& [content, line] : cases) {
        test::WriteFile(ini, content);
        journal.clear();
        // With -m there is no lock to release, so the box is the last entry.
        EXPECT_EQ(Run({"-m", "-i", ini, "-p", "Stage"}), 3);
        ASSERT_FALSE(journal.empty());
        EXPECT_TRUE(journal.back().ends_with("(Save as).\n" + line)) << journal.back();
    }
}

TEST_F(CnkMidiAppTest, ProfileOptionTakesADashValueAndTheLockIsStillTaken) {
    test::TempFolder folder;
    const std::string ini = folder.File("p.ini");
    test::WriteFile(ini, "[Profile8]\nName=-m\n");
    EXPECT_EQ(Run({"-i", ini, "-p", "-m"}), 0);
    // Had "-m" been read as an option, no lock would appear. Entries 0 and 1 create the default
    // folders, 2 is the lock, 3 creates the window and 4 starts the profile named "-m".
    EXPECT_EQ(journal[2], "lock nkMidi");
    EXPECT_EQ(journal[4], "start profile -m");
}

TEST_F(CnkMidiAppTest, RestartReleasesTheLockThenRelaunchesWithTheSameArguments) {
    test::TempFolder folder;
    const std::string ini = folder.File("my settings.ini");
    test::WriteFile(ini, "[Profile1]\nName=Two words\n");
    windows.requestRestart = true;
    EXPECT_EQ(Run({"-a", "Radio", "-i", ini, "-p", "Two words"}), 0);
    ASSERT_GE(journal.size(), 2u);
    // The release must come before the relaunch: the new process takes the same lock and would
    // otherwise be refused as a second instance.
    EXPECT_EQ(journal[journal.size() - 2], "release lock");
    ASSERT_FALSE(journal.empty());
    // The brackets show the borders of each argument: "my settings.ini" and "Two words" stay whole
    // in spite of their blanks. Values are passed as given, so Radio is not turned into a full
    // path.
    EXPECT_EQ(journal.back(),
              "relaunch /opt/nk/nkMidi [-a] [Radio] [-i] [" + ini + "] [-p] [Two words]");
}

TEST_F(CnkMidiAppTest, NoRelaunchWithoutRestart) {
    EXPECT_EQ(Run({"-m"}), 0);
    ASSERT_FALSE(journal.empty());
    // With -m no lock is released at the end, so destroying the window is the last entry, with no
    // relaunch after it.
    EXPECT_EQ(journal.back(), "destroy window");
}

class InstanceRequestTest : public CnkMidiAppTest {
protected:
    // The base part is complete by now, so the journal that the fake refers to exists, and the
    // pointer set here replaces the null of the base.
    InstanceRequestTest() { instances = &fake; }
    FakeInstances fake{journal};
};

// --status asks and prints, takes no lock and creates nothing, also for a folder given with -a.
TEST_F(InstanceRequestTest, StatusPrintsTheAnswerAndExitsByIt) {
    using Outcome = InstanceAnswer::Outcome;
    struct Case {
        InstanceAnswer answer;
        int exitCode;
        std::string printed;
    };
    const std::string ini = "/home/op/.config/Show/cfg/nkMidi.ini";
    // The first line of an answer is the state and is not printed: "well" gives 0, "attention"
    // gives 1. Any other first line, such as "HTTP/1.1 400", is reported as not a state, also with
    // 1. No instance gives 6, with a reason added in brackets if there is one; an instance that
    // stays silent gives 1.
    const Case cases[] = {
        {{Outcome::Answered, "well\nProfile: Stage\nAll well.\n"},
         0,
         "Profile: Stage\nAll well.\n"},
        {{Outcome::Answered, "attention\nDev 0: Pedalboard, waiting\n"},
         1,
         "Dev 0: Pedalboard, waiting\n"},
        {{Outcome::Answered, "HTTP/1.1 400\n"},
         1,
         "The nkMidi on " + ini + " gave an answer that is not a state.\n"},
        {{Outcome::NoInstance, ""}, 6, "No nkMidi runs on " + ini + ".\n"},
        {{Outcome::NoInstance, "others may enter /tmp/nkMidi-0/instances"},
         6,
         "No nkMidi runs on " + ini + ". (others may enter /tmp/nkMidi-0/instances)\n"},
        {{Outcome::NoAnswer, "no answer within 2000 ms"},
         1,
         "The nkMidi on " + ini + " does not answer: no answer within 2000 ms.\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream printed;
        statusOutput = &printed;
        fake.answer = c.answer;
        journal.clear();
        EXPECT_EQ(Run({"-a", "Show", "--status"}), c.exitCode) << c.printed;
        EXPECT_EQ(printed.str(), c.printed);
        // The request is the only entry, which proves that neither a folder nor the lock was
        // touched.
        EXPECT_EQ(journal, Journal{"ask status\n of " + ini + " within 2000 ms"});
    }
    // Without a console the answer is a box: information when all is well.
    statusOutput = nullptr;
    fake.answer = {Outcome::Answered, "well\nAll well.\n"};
    journal.clear();
    EXPECT_EQ(Run({"--status"}), 0);
    // The line break at the end of the answer is dropped for the box.
    EXPECT_EQ(journal.back(), "info box: All well.");
    fake.answer = {Outcome::NoInstance, ""};
    EXPECT_EQ(Run({"--status"}), 6);
    EXPECT_EQ(journal.back(),
              "warning box: No nkMidi runs on /home/op/.config/Nukalog/cfg/nkMidi.ini.");
}

TEST_F(InstanceRequestTest, ASecondStartThatTheFirstAnswersEndsWithoutTheBox) {
    locks.heldElsewhere = true;
    fake.answer = {InstanceAnswer::Outcome::Answered, std::string(kComingForwardAnswer)};
    // The exit code stays 4 although no box is shown: this start still did not run.
    EXPECT_EQ(Run({"-i", "two.ini"}), 4);
    // The request names the settings file of this start, here two.ini, not the default one.
    EXPECT_EQ(journal.back(), "ask come forward\n of /home/op/.config/Nukalog/cfg/two.ini within "
                              "2000 ms");
    EXPECT_EQ(std::count_if(
                  journal.begin(), journal.end(),
                  [](const std::string& entry) { return entry.find("box") != std::string::npos; }),
              0);
}

// The one that holds the lock runs on another settings file, does not answer in time, or gives
// something else: the box as without the channel.
TEST_F(InstanceRequestTest, ASecondStartWithoutAnAnswerShowsTheBox) {
    locks.heldElsewhere = true;
    // The last answer is a valid state but not the reply to a request to come forward. Only
    // kComingForwardAnswer suppresses the box, not just any answer.
    for (const InstanceAnswer& answer :
         {InstanceAnswer{InstanceAnswer::Outcome::NoInstance, ""},
          InstanceAnswer{InstanceAnswer::Outcome::NoAnswer, "no answer within 2000 ms"},
          InstanceAnswer{InstanceAnswer::Outcome::Answered, "well\n"}}) {
        fake.answer = answer;
        journal.clear();
        EXPECT_EQ(Run({}), 4);
        ASSERT_FALSE(journal.empty());
        EXPECT_TRUE(journal.back().starts_with("error box: Another instance of nkMidi is already "
                                               "running."))
            << journal.back();
    }
}

} // namespace
} // namespace nkmidi
