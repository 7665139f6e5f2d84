// The event log: the exact lines, the file that moves aside at its size and stops for good on a
// full disk or a folder that cannot be made, and the drain of the event record in which the
// changes of state keep their place among the events.
#include "command/EventLog.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace nkmidi {
namespace {

// Checks the event log at three depths: the functions that make the text of a line, the writer on
// real files in a temporary folder, and the log that drains the event record through a writer into
// a string. In the last group events go into the record and notes go to the log, and Flush brings
// both out as lines. Time is under the tests' control there: events carry the time given to them,
// notes take the fixture's clock, and a fixed calendar turns both into text, so the expected lines
// do not depend on the time zone.
RecordedEvent Event(std::int64_t unixMilliseconds, std::string_view source, std::string_view data,
                    std::string_view command, CommandResult result) {
    RecordedEvent event;
    event.UnixMilliseconds = unixMilliseconds;
    CopyField(event.Source, source);
    CopyField(event.Data, data);
    CopyField(event.Command, command);
    event.Result = result;
    return event;
}

// The calendar of these tests: the milliseconds since 1970 read as a day of January 2027.
CalendarTime TestCalendar(std::int64_t unixMilliseconds) {
    // Time 0 is midnight of 4 January, so 2400 reads as 2027-01-04 00:00:02.400. The month is
    // fixed, so times must be non-negative and stay under 28 days, or the day would pass 31.
    const std::int64_t seconds = unixMilliseconds / 1000;
    return {2027,
            1,
            static_cast<int>(4 + seconds / 86400),
            static_cast<int>(seconds / 3600 % 24),
            static_cast<int>(seconds / 60 % 60),
            static_cast<int>(seconds % 60),
            static_cast<int>(unixMilliseconds % 1000)};
}

// Splits at each line end and drops it; an empty text gives no lines. A last line without its end
// fails the test and is left out of the result.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = text.find('\n', begin);
        EXPECT_NE(end, std::string::npos) << "a line without its end: " << text.substr(begin);
        // EXPECT_NE reports but does not return, so the loop has to be left here: npos + 1 wraps
        // to 0, and the search would start over without end.
        if (end == std::string::npos) {
            break;
        }
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

TEST(EventLogLineTest, EachKindOfLineHasItsExactText) {
    // Month, day, hour, minute and second have one digit and the millisecond is 7, so missing
    // zeros in front would show in the text.
    const CalendarTime morning{2027, 1, 4, 9, 5, 3, 7};
    struct Case {
        std::string line;
        std::string expected;
    };
    // The events' own time stays 0 because the line takes its time from the calendar argument.
    // Empty fields keep their tabs, so the columns stay in place; a line break inside a change of
    // state becomes a space, so that it remains one line; and the count of unlogged events has a
    // singular form.
    const Case cases[] = {
        {EventLogLine(morning, Event(0, "Dev 0 Pedalboard:out", "90 3C 64", "AUXMIDI/0/144/60/100",
                                     CommandResult::Sent)),
         "2027-01-04 09:05:03.007\tDev 0 Pedalboard:out\t90 3C 64\tAUXMIDI/0/144/60/100\tsent\n"},
        {EventLogLine(morning, Event(0, "COM3 CTS", "pressed", "AUXMIDI/9/144/0/127",
                                     CommandResult::NoRoute)),
         "2027-01-04 09:05:03.007\tCOM3 CTS\tpressed\tAUXMIDI/9/144/0/127\tnot sent (no route)\n"},
        {EventLogLine(morning, Event(0, "Dev 1 Keys", "", "", CommandResult::Overflow)),
         "2027-01-04 09:05:03.007\tDev 1 Keys\t\t\tnot sent (overflow)\n"},
        {EventLogLine({2027, 12, 31, 23, 59, 59, 999},
                      Event(0, "Dev 4 X", "C0 05", "CUE/4/192/5/0", CommandResult::Resent)),
         "2027-12-31 23:59:59.999\tDev 4 X\tC0 05\tCUE/4/192/5/0\tresent\n"},
        {StateLogLine(morning, "COM3 was lost (unplugged?):\nthe switches are stopped."),
         "2027-01-04 09:05:03.007\tCOM3 was lost (unplugged?): the switches are stopped.\n"},
        {UnloggedEventsLine(morning, 1),
         "2027-01-04 09:05:03.007\t1 event was not logged: more came within a second than the "
         "record holds\n"},
        {UnloggedEventsLine(morning, 812),
         "2027-01-04 09:05:03.007\t812 events were not logged: more came within a second than the "
         "record holds\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.line, c.expected);
    }
}

// Division that rounds toward zero would turn -1 into second 0 and millisecond -1. The time has to
// be rounded down instead, to the second before 1970 and 999 milliseconds. Only the fields that a
// time zone of whole minutes leaves alone are checked.
TEST(EventLogLineTest, TheLocalCalendarKeepsTheMillisecondsAlsoBefore1970) {
    EXPECT_EQ(LocalCalendarTime(1'799'999'999'123).Millisecond, 123);
    const CalendarTime before = LocalCalendarTime(-1);
    EXPECT_EQ(before.Millisecond, 999);
    EXPECT_EQ(before.Second, 59);
}

// Real files in a folder of the test's own.
class LogWriterTest : public ::testing::Test {
protected:
    // The file lies two folders down, so the writer has folders to make before its first line.
    std::string Path() const { return folder.File("state/nkMidi/nkMidi.log"); }
    test::TempFolder folder;
};

TEST_F(LogWriterTest, MakesItsFolderAndMovesAFullFileAsideKeepingOneOldFile) {
    LogWriter writer(Path(), SystemLogFiles(), 100);
    std::vector<std::string> written;
    for (int n = 0; n < 30; ++n) {
        const std::string line = "line " + std::to_string(n) + " of the show\n";
        ASSERT_TRUE(writer.Write(line)) << writer.Problem();
        written.push_back(line.substr(0, line.size() - 1));
        // Looked at after each write, because the limit must hold at all times: five lines of 19
        // bytes make 95, and a sixth would make 114, so the file has to move aside before that
        // line goes in.
        EXPECT_LE(std::filesystem::file_size(Path()), 100u);
    }
    struct stat folderStatus {};
    ASSERT_EQ(::stat(folder.File("state/nkMidi").c_str(), &folderStatus), 0);
    // The mask leaves the permission bits: the folder is open to its owner alone.
    EXPECT_EQ(folderStatus.st_mode & 0777, 0700u);

    // The newest lines are in the file, those before them in the old file, in order and whole;
    // only the old file's predecessors are gone.
    const std::vector<std::string> old = Lines(test::ReadFile(writer.OldPath()));
    const std::vector<std::string> current = Lines(test::ReadFile(Path()));
    ASSERT_FALSE(old.empty());
    ASSERT_FALSE(current.empty());
    std::vector<std::string> kept = old;
    kept.insert(kept.end(), current.begin(), current.end());
    // As many of the last written lines as the two files hold together. A line lost, doubled or
    // out of order at the move between them would make the comparison fail.
    const std::vector<std::string> expected(written.end() - static_cast<long>(kept.size()),
                                            written.end());
    EXPECT_EQ(kept, expected);
    EXPECT_FALSE(std::filesystem::exists(writer.OldPath() + ".1"));
}

TEST_F(LogWriterTest, AFolderThatCannotBeMadeStopsTheLogWithItsReason) {
    // A plain file takes the name of the upper folder, so nothing can be made beneath it. The
    // reason names the folder that failed, not the log file.
    test::WriteFile(folder.File("state"), "a file where the folder should be");
    LogWriter writer(Path(), SystemLogFiles());
    EXPECT_FALSE(writer.Write("start\n"));
    EXPECT_TRUE(writer.Stopped());
    EXPECT_EQ(writer.Problem(), folder.File("state/nkMidi") + ": Not a directory");
    // The first failure is final: later writes are refused too.
    EXPECT_FALSE(writer.Write("more\n"));
}

// The system refuses to let the file grow past a limit, as a full disk does: the part of the
// line already written is taken back, and the log stops.
TEST_F(LogWriterTest, AWriteThatFailsPartWayLeavesWholeLinesAndStopsTheLog) {
    LogWriter writer(Path(), SystemLogFiles());
    ASSERT_TRUE(writer.Write("first line\n"));

    // Growing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with an error that the writer can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit limited = previous;
    // The first line fills 11 bytes, so 9 of the next line's 33 still fit before the system
    // refuses. Only the soft limit is lowered, so it can be raised again without special rights.
    limited.rlim_cur = 20;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The result is kept and judged after the limit and the signal handler are restored, since
    // both apply to the whole test process.
    const bool written = writer.Write("a line too long for what is left\n");
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(writer.Problem(), Path() + ": File too large");
    EXPECT_EQ(test::ReadFile(Path()), "first line\n");
    // The limit is gone by now and the line would fit; it is refused because the log has stopped.
    EXPECT_FALSE(writer.Write("after\n"));
    EXPECT_EQ(test::ReadFile(Path()), "first line\n");
}

// Files that fail on demand, for the log above the writer.
class FailingLogFiles : public LogFiles {
public:
    LogFileProblem CreateFolders(const std::string&) override { return {}; }
    std::uint64_t SizeOf(const std::string&) override { return text.size(); }
    LogFileProblem Append(const std::string& path, std::string_view lines) override {
        // Counted before the full check, so that failed attempts count as well and a test can tell
        // that none was made.
        ++appends;
        if (full) {
            return path + ": No space left on device";
        }
        text += lines;
        return {};
    }
    // Reports success and leaves the text alone, so Logged sees lines from before and after a move
    // in one piece.
    LogFileProblem Move(const std::string&, const std::string&) override { return {}; }

    std::string text;
    bool full = false;
    int appends = 0;
};

// The log works on the record, the writer and the clock of this fixture. Members are built in the
// order declared and destroyed in reverse, so the log has to stay last.
class EventLogTest : public ::testing::Test {
protected:
    void Add(std::int64_t at, const char* command, CommandResult result = CommandResult::Sent) {
        record.Add(Event(at, "Dev 0 Pedalboard:out", "90 3C 64", command, result));
    }
    std::vector<std::string> Logged() const { return Lines(files.text); }

    // The log's clock, moved by hand. It stamps notes, while events keep the time passed to Add.
    std::int64_t now = 1000;
    EventRecord record;
    FailingLogFiles files;
    LogWriter writer{"/state/nkMidi/nkMidi.log", files};
    EventLog log{record, writer, true, [this] { return now; }, TestCalendar};
};

TEST_F(EventLogTest, ChangesOfStateKeepTheirPlaceAmongTheEvents) {
    log.Note("nkMidi started");
    Add(1100, "A/0/144/60/100");
    now = 1200;
    log.Note("Dev 0 Pedalboard:out was lost");
    now = 2300;
    log.Note("Dev 0 Pedalboard:out is back");
    Add(2400, "A/0/144/62/100", CommandResult::NoRoute);
    // Flush gives back the reason when the log stops, and nothing otherwise, so false here means
    // that all went well.
    EXPECT_FALSE(log.Flush());
    EXPECT_EQ(Logged(),
              (std::vector<std::string>{
                  "2027-01-04 00:00:01.000\tnkMidi started",
                  "2027-01-04 00:00:01.100\tDev 0 Pedalboard:out\t90 3C 64\tA/0/144/60/100\tsent",
                  "2027-01-04 00:00:01.200\tDev 0 Pedalboard:out was lost",
                  "2027-01-04 00:00:02.300\tDev 0 Pedalboard:out is back",
                  "2027-01-04 00:00:02.400\tDev 0 Pedalboard:out\t90 3C 64\tA/0/144/62/"
                  "100\tnot sent (no route)"}));

    // A flush writes only what came since the one before, and nothing when nothing came.
    Add(3000, "A/0/144/64/100");
    EXPECT_FALSE(log.Flush());
    EXPECT_EQ(Logged().size(), 6u);
    // With nothing new the files are not touched at all, not even with an empty append.
    const int appends = files.appends;
    EXPECT_FALSE(log.Flush());
    EXPECT_EQ(files.appends, appends);
}

TEST_F(EventLogTest, EventsOverwrittenBeforeAFlushAreCountedInOneLine) {
    // Flushed first, so that the loss is counted from event 2 on. The loop adds numbers 2 to
    // kCapacity + 6, of which the record keeps the last kCapacity, from 7 on; 2 to 6 are the five
    // lost.
    Add(1000, "A/0/144/1/1");
    EXPECT_FALSE(log.Flush());
    for (std::size_t n = 0; n < EventRecord::kCapacity + 5; ++n) {
        Add(2000, "A/0/144/2/2");
    }
    EXPECT_FALSE(log.Flush());
    const std::vector<std::string> lines = Logged();
    // The first event, the line with the count, and a full record.
    ASSERT_EQ(lines.size(), 2 + EventRecord::kCapacity);
    // The stamp is the events' time, 2000, not the clock's, which still stands at 1000.
    EXPECT_EQ(lines[1], "2027-01-04 00:00:02.000\t5 events were not logged: more came within a "
                        "second than the record holds");
    EXPECT_EQ(lines.back(),
              "2027-01-04 00:00:02.000\tDev 0 Pedalboard:out\t90 3C 64\tA/0/144/2/2\tsent");
}

TEST_F(EventLogTest, SwitchedOffItWritesNothingThenAndNothingOfThatTimeLater) {
    Add(1000, "A/0/144/1/1");
    // The event added before is still waiting here, and the expected lines hold it ahead of "Event
    // log off": what came while the log was on is not lost by switching it off.
    log.SetEnabled(false);
    Add(1500, "A/0/144/2/2");
    log.Note("COM3 was lost");
    EXPECT_FALSE(log.Flush());
    now = 3000;
    // The record took the event of 1500 although the log was off, so switching on has to pass over
    // it.
    log.SetEnabled(true);
    Add(3100, "A/0/144/3/3");
    EXPECT_FALSE(log.Flush());
    EXPECT_EQ(Logged(),
              (std::vector<std::string>{
                  "2027-01-04 00:00:01.000\tDev 0 Pedalboard:out\t90 3C 64\tA/0/144/1/1\tsent",
                  "2027-01-04 00:00:01.000\tEvent log off", "2027-01-04 00:00:03.000\tEvent log on",
                  "2027-01-04 00:00:03.100\tDev 0 Pedalboard:out\t90 3C 64\tA/0/144/3/3\tsent"}));
}

TEST(EventLogPathTest, IsTheSettingsFilesNameWithoutItsExtension) {
    EXPECT_EQ(EventLogPath("/home/op/.local/state/nkMidi",
                           "/home/op/.config/Nukalog/cfg/nkMidi.ini", '/'),
              "/home/op/.local/state/nkMidi/nkMidi.log");
    EXPECT_EQ(EventLogPath("C:\\Users\\op\\AppData\\Local\\nkMidi",
                           "C:\\ProgramData\\Nukalog\\cfg\\station2.ini", '\\'),
              "C:\\Users\\op\\AppData\\Local\\nkMidi\\station2.log");
    // Only the last extension is cut, and a dot at the start of the name begins none.
    EXPECT_EQ(EventLogPath("/s", "/e/one.two.ini", '/'), "/s/one.two.log");
    EXPECT_EQ(EventLogPath("/s", "/e/.hidden", '/'), "/s/.hidden.log");
    EXPECT_EQ(EventLogPath("/s", "plain", '/'), "/s/plain.log");
}

TEST_F(EventLogTest, AFullDiskStopsTheLogWithOneNoticeAndNothingMoreIsTried) {
    Add(1000, "A/0/144/1/1");
    EXPECT_FALSE(log.Flush());
    files.full = true;
    Add(2000, "A/0/144/2/2");
    EXPECT_EQ(log.Flush(), "/state/nkMidi/nkMidi.log: No space left on device");
    EXPECT_TRUE(log.Stopped());
    // The failed append is already counted, so any further attempt would raise the number.
    const int appends = files.appends;
    for (int n = 0; n < 3; ++n) {
        Add(3000, "A/0/144/3/3");
        log.Note("Dev 0 Pedalboard:out was lost");
        EXPECT_FALSE(log.Flush());
    }
    EXPECT_EQ(files.appends, appends);
    // The forwarding's record goes on as before.
    EXPECT_EQ(record.LastNumber(), 5u);
}

} // namespace
} // namespace nkmidi
