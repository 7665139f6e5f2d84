// The main window's event log: what the run writes into the log named after the settings file,
// once a second by its timer and at the end, and the switch of the monitor with its ini key.
#include "MainWindowFixture.h"

#include "TempFolder.h"
#include "config/SaveFailureNotice.h"
#include "res/Strings.h"

#include "res/Strings.h"
#include <algorithm>
#include <sys/stat.h>

namespace nkmidi {
namespace {

class MainWindowLogTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        hub.reset();
        MainWindowParts parts = Parts(target);
        parts.LogFolder = LogFolder();
        hub = std::make_unique<CnkMidiDlg>(parts);
        hub->AttachSubsystems(midi, com, dialog);
    }

    std::string LogFolder() const { return state.File("nkMidi"); }
    std::string LogText() const { return test::ReadFile(LogFolder() + "/nkMidi.log"); }
    // The log's lines without their time stamps.
    std::vector<std::string> Logged() const {
        std::vector<std::string> lines;
        const std::string text = LogText();
        for (std::size_t begin = 0; begin < text.size();) {
            const std::size_t end = text.find('\n', begin);
            lines.push_back(text.substr(begin + 24, end - begin - 24));
            begin = end + 1;
        }
        return lines;
    }

    test::TempFolder state;
};

TEST_F(MainWindowLogTest, TheRunIsWrittenOnceASecondAndAtTheEnd) {
    WriteValidSettings();
    Run([this] {
        EXPECT_EQ(target.timers.at(TimerLogFlush), 1000u);
        EXPECT_EQ(LogText(), "") << "nothing is written before the timer";
        hub->ShowBalloon(IdsMidiDeviceLost, "Dev 0 Pedalboard", BalloonKind::Warning);
        Timer(TimerLogFlush);
        EXPECT_EQ(Logged().size(), 4u) << LogText();
        EXPECT_EQ(hub->Monitoring().LogFolder(), LogFolder());
        EXPECT_TRUE(hub->Monitoring().LogEnabled());
    });
    EXPECT_FALSE(target.timers.count(TimerLogFlush));
    // A balloon of several lines is one line of the log.
    std::string balloon = FormatString(LoadString(IdsMidiDeviceLost), {"Dev 0 Pedalboard"});
    std::replace(balloon.begin(), balloon.end(), '\n', ' ');
    EXPECT_EQ(Logged(), (std::vector<std::string>{
                            "nkMidi 1.3.0 started on " + ini.Path(), "No profile in use",
                            "Commands go to 127.255.255.255, port 9871", balloon, "nkMidi ended"}));
}

// A log folder that cannot be made: one balloon says so at the first write, the run goes on.
class MainWindowLogFolderTest : public MainWindowLogTest {
protected:
    void SetUp() override {
        test::WriteFile(state.File("nkMidi"), "a file where the folder should be");
        MainWindowLogTest::SetUp();
    }
};

TEST_F(MainWindowLogFolderTest, ALogThatCannotBeWrittenIsToldOnceAndForwardingGoesOn) {
    WriteValidSettings();
    const auto stopNotices = [this] {
        return std::count_if(area.calls.begin(), area.calls.end(), [](const std::string& call) {
            return call.find("|The event log stopped (") != std::string::npos;
        });
    };
    Run([&] {
        Timer(TimerLogFlush);
        hub->ShowBalloon(IdsMidiDeviceLost, "Dev 0 Pedalboard", BalloonKind::Warning);
        Timer(TimerLogFlush);
        EXPECT_FALSE(hub->Ended());
    });
    EXPECT_EQ(stopNotices(), 1);
    const std::string notice = "The event log stopped (" + LogFolder() +
                               ": Not a directory). Commands are still sent; the log is kept "
                               "again from the next start.";
    EXPECT_NE(std::find_if(area.calls.begin(), area.calls.end(),
                           [&](const std::string& call) {
                               return call.find("|" + notice + "|2|") != std::string::npos;
                           }),
              area.calls.end())
        << notice;
}

// The switch is read when the window is made.
class MainWindowLogOffTest : public MainWindowLogTest {
protected:
    void SetUp() override {
        ini.Ini().WriteIniString(IniLog, IniLogEnable, "0");
        MainWindowLogTest::SetUp();
    }
};

TEST_F(MainWindowLogOffTest, NothingIsWrittenUntilTheMonitorSwitchesItOn) {
    WriteValidSettings();
    Run([this] {
        EXPECT_FALSE(hub->Monitoring().LogEnabled());
        Timer(TimerLogFlush);
        EXPECT_FALSE(std::filesystem::exists(LogFolder())) << "not even the folder is made";
        hub->Monitoring().SetLogEnabled(true);
        EXPECT_NE(ini.Text().find("[Log]\nEnable=1\n"), std::string::npos) << ini.Text();
    });
    EXPECT_EQ(Logged(), (std::vector<std::string>{"Event log on", "nkMidi ended"}));
}

// The monitor's switch is a save the operator asks for: with a settings file made read-only,
// each switch that cannot be kept says so, not only the first failed save of the run.
TEST_F(MainWindowLogTest, EachSwitchOfTheLogThatCannotBeKeptIsTold) {
    WriteValidSettings();
    ini.MakeReadOnlyTellingFailuresIn(boxes);
    const std::string before = ini.Text();
    Run([this] {
        hub->Monitoring().SetLogEnabled(false);
        hub->Monitoring().SetLogEnabled(true);
        EXPECT_TRUE(hub->Monitoring().LogEnabled()); // the run follows the switch all the same
    });
    const std::string failed = SaveFailureText(ini.Path(), "the file is read-only");
    EXPECT_EQ(std::count_if(boxes.shown.begin(), boxes.shown.end(),
                            [&](const auto& box) { return box.text == failed; }),
              2);
    EXPECT_EQ(ini.Text(), before);
}

} // namespace
} // namespace nkmidi
