// The monitor's logic over a view that keeps its rows and a source with a real event record:
// rows are listed by event number, newest at the bottom and followed only while the list is at
// its bottom, at most the last 500; Send again works on the selected row's event; Clear empties
// the list, not the record; the counters, the state lines and the lamps of every line.
#include "ConfigFakes.h"
#include "FakeDialogView.h"
#include "FakeMonitorSource.h"
#include "app/CMonitorDlg.h"
#include "base/MessageBoxService.h"
#include "command/EventRecord.h"
#include "res/ControlIds.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace nkmidi::test {
namespace {

class RowView : public FakeDialogView, public MonitorView {
public:
    std::map<int, LampState> lamps;
    std::vector<std::vector<std::string>> rows;
    int selected = -1;
    // Rows that fit: the list is at its bottom when the top row plus these shows the last one.
    int visibleRows = 10;
    int topRow = 0;
    int lampDraws = 0;
    unsigned timer = 0;
    bool hidden = false;
    bool folderOpens = true;
    std::vector<std::string> foldersOpened;

    void SetLamp(int control, LampColour colour, LampState state, LampShape shape) override {
        EXPECT_EQ(colour, LampColour::Green);
        EXPECT_EQ(shape, LampShape::Square);
        lamps[control] = state;
        ++lampDraws;
    }
    void AddListRow(int control, std::span<const std::string> columns) override {
        EXPECT_EQ(control, IdcMonitorEvents);
        rows.emplace_back(columns.begin(), columns.end());
    }
    void RemoveFirstListRows(int, int count) override {
        rows.erase(rows.begin(), rows.begin() + count);
        topRow = std::max(0, topRow - count);
        selected = selected < count ? -1 : selected - count;
    }
    void ClearRows(int) override {
        rows.clear();
        topRow = 0;
        selected = -1;
    }
    int SelectedListRow(int) const override { return selected; }
    bool IsListAtBottom(int) const override {
        return topRow + visibleRows >= static_cast<int>(rows.size());
    }
    void ScrollListToBottom(int) override {
        topRow = std::max(0, static_cast<int>(rows.size()) - visibleRows);
    }
    void StartRefreshTimer(unsigned milliseconds) override { timer = milliseconds; }
    void StopRefreshTimer() override { timer = 0; }
    void HideWindow() override { hidden = true; }
    bool OpenFolder(const std::string& folder) override {
        foldersOpened.push_back(folder);
        return folderOpens;
    }
};

class Monitor : public ::testing::Test {
protected:
    Monitor() {
        source.state = {"Dev 0 Pedalboard: open", "COM3: open",
                        "Network: 127.255.255.255:9871, sending"};
        source.folder = "/home/op/.local/state/nkMidi";
    }
    std::vector<std::uint64_t> Listed() const {
        return {logic.ListedEvents().begin(), logic.ListedEvents().end()};
    }
    std::string CommandOfRow(std::size_t row) const { return view.rows.at(row).at(3); }

    RowView view;
    FakeMonitorSource source;
    FakeMessageBoxes boxes;
    CMonitorDlg logic{view, source, boxes};
};

TEST_F(Monitor, ListsOnlyTheEventsNewerThanTheLastListedOneWithTheirColumns) {
    source.AddMidi(60);
    source.AddMidi(61, CommandResult::NoRoute);
    logic.OnShow();
    EXPECT_EQ(view.timer, kMonitorRefreshMilliseconds);
    EXPECT_TRUE(source.watching);
    ASSERT_EQ(view.rows.size(), 2u);
    EXPECT_EQ(view.rows[0][0], ClockTimeText(1'700'000'000'123));
    EXPECT_EQ(view.rows[0][0].substr(8), ".123");
    EXPECT_EQ(view.rows[0][1], "Dev 0 Pedalboard:out");
    EXPECT_EQ(view.rows[0][2], "90 3C 64");
    EXPECT_EQ(view.rows[0][3], "AUXMIDI/0/144/60/100");
    EXPECT_EQ(view.rows[0][4], "sent");
    EXPECT_EQ(view.rows[1][4], "not sent (no route)");

    logic.OnTimer(); // nothing new: nothing added
    EXPECT_EQ(view.rows.size(), 2u);
    source.AddMidi(62);
    logic.OnTimer();
    EXPECT_EQ(Listed(), (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(CommandOfRow(2), "AUXMIDI/0/144/62/100");

    // Hidden, the window reads nothing; shown again it takes up where it left off.
    logic.OnCommand(IdcCancel);
    EXPECT_TRUE(view.hidden);
    EXPECT_EQ(view.timer, 0u);
    EXPECT_FALSE(source.watching);
    source.AddMidi(63);
    source.AddMidi(64);
    logic.OnShow();
    EXPECT_EQ(Listed(), (std::vector<std::uint64_t>{1, 2, 3, 4, 5}));
}

TEST_F(Monitor, KeepsTheLast500AndTakesOnlyThoseOfABurst) {
    logic.OnShow();
    for (int n = 0; n < 300; ++n) {
        source.AddMidi(n % 128);
    }
    logic.OnTimer();
    for (int n = 0; n < 1200; ++n) {
        source.AddMidi(n % 128);
    }
    logic.OnTimer();
    ASSERT_EQ(view.rows.size(), EventRecord::kShown);
    EXPECT_EQ(logic.ListedEvents().front(), 1001u);
    EXPECT_EQ(logic.ListedEvents().back(), 1500u);
    // A refresh after a second burst drops the oldest rows of the list.
    for (int n = 0; n < 20; ++n) {
        source.AddMidi(1);
    }
    logic.OnTimer();
    ASSERT_EQ(view.rows.size(), EventRecord::kShown);
    EXPECT_EQ(logic.ListedEvents().front(), 1021u);
    EXPECT_EQ(logic.ListedEvents().back(), 1520u);
}

TEST_F(Monitor, FollowsTheNewestRowOnlyWhileTheListIsAtItsBottom) {
    logic.OnShow();
    for (int n = 0; n < 25; ++n) {
        source.AddMidi(n);
    }
    logic.OnTimer();
    EXPECT_EQ(view.topRow, 15); // followed: the last 10 rows in view

    view.topRow = 3; // the operator scrolled up to look at an earlier row
    source.AddMidi(99);
    logic.OnTimer();
    EXPECT_EQ(view.rows.size(), 26u);
    EXPECT_EQ(view.topRow, 3);

    view.ScrollListToBottom(IdcMonitorEvents); // back at the bottom: followed again
    source.AddMidi(100);
    logic.OnTimer();
    EXPECT_EQ(view.topRow, 17);
}

TEST_F(Monitor, SendAgainSendsTheSelectedRowsEventWhichIsListedAsResent) {
    source.AddMidi(60);
    source.AddMidi(61);
    source.AddOverflow();
    logic.OnShow();
    EXPECT_FALSE(view.Get(IdcMonitorSendAgain).enabled); // nothing selected

    view.selected = 2; // the overflow has no command
    logic.OnSelectionChanged(IdcMonitorEvents);
    EXPECT_FALSE(view.Get(IdcMonitorSendAgain).enabled);

    view.selected = 0;
    logic.OnSelectionChanged(IdcMonitorEvents);
    EXPECT_TRUE(view.Get(IdcMonitorSendAgain).enabled);
    logic.OnCommand(IdcMonitorSendAgain);
    EXPECT_EQ(source.resent, (std::vector<std::uint64_t>{1}));
    ASSERT_EQ(view.rows.size(), 4u); // listed at once
    EXPECT_EQ(CommandOfRow(3), "AUXMIDI/0/144/60/100");
    EXPECT_EQ(view.rows[3][4], "resent");

    // After Clear no row is selected, and nothing is sent.
    logic.OnCommand(IdcMonitorClear);
    logic.OnCommand(IdcMonitorSendAgain);
    EXPECT_EQ(source.resent.size(), 1u);
    EXPECT_FALSE(view.Get(IdcMonitorSendAgain).enabled);
}

TEST_F(Monitor, ARowWhoseEventLeftTheRecordCannotBeSentAgain) {
    source.AddMidi(60);
    logic.OnShow();
    view.visibleRows = 1000;
    view.selected = 0;
    logic.OnSelectionChanged(IdcMonitorEvents);
    EXPECT_TRUE(view.Get(IdcMonitorSendAgain).enabled);
    // The record keeps more than the list; the row went from the list first.
    for (std::size_t n = 0; n < EventRecord::kCapacity; ++n) {
        source.AddMidi(1);
    }
    logic.OnTimer();
    EXPECT_EQ(view.selected, -1);
    EXPECT_FALSE(view.Get(IdcMonitorSendAgain).enabled);
}

TEST_F(Monitor, ClearEmptiesTheListNotTheRecordAndOldRowsDoNotComeBack) {
    source.AddMidi(60);
    source.AddMidi(61, CommandResult::Filtered);
    source.AddOverflow();
    logic.OnShow();
    logic.OnCommand(IdcMonitorClear);
    EXPECT_TRUE(view.rows.empty());
    EXPECT_TRUE(logic.ListedEvents().empty());
    EXPECT_EQ(source.record.LastNumber(), 3u);
    logic.OnTimer();
    EXPECT_TRUE(view.rows.empty());
    source.AddMidi(62);
    logic.OnTimer();
    EXPECT_EQ(Listed(), (std::vector<std::uint64_t>{4}));
    // The counters count since start, not since Clear.
    EXPECT_EQ(view.Get(IdcMonitorCounters).text, "Since start: 2 sent, 2 not sent, overflows: 1");
}

TEST_F(Monitor, StateLinesAndCountersAreShownAndFollowTheSource) {
    logic.OnShow();
    EXPECT_EQ(view.Get(IdcMonitorState).text,
              "Dev 0 Pedalboard: open\nCOM3: open\nNetwork: 127.255.255.255:9871, sending");
    EXPECT_EQ(view.Get(IdcMonitorCounters).text, "Since start: 0 sent, 0 not sent, overflows: 0");
    source.state[0] = "Dev 0 Pedalboard: lost";
    source.AddMidi(60);
    source.AddMidi(61, CommandResult::NoSocket);
    logic.OnTimer();
    EXPECT_EQ(view.Get(IdcMonitorState).text.substr(0, 23), "Dev 0 Pedalboard: lost\n");
    EXPECT_EQ(view.Get(IdcMonitorCounters).text, "Since start: 1 sent, 1 not sent, overflows: 0");
}

TEST_F(Monitor, LampsShowEveryLineTickedOrNotAndGreyWithoutAPort) {
    logic.OnShow();
    for (const int lamp :
         {IdcMonitorCtsLamp, IdcMonitorDcdLamp, IdcMonitorDsrLamp, IdcMonitorRiLamp}) {
        EXPECT_EQ(view.lamps[lamp], LampState::Disabled);
    }
    // The source reads every line of the port, whatever the settings tick.
    source.lines = ComLineStates{false, false, true, false};
    logic.OnTimer();
    EXPECT_EQ(view.lamps[IdcMonitorCtsLamp], LampState::Off);
    EXPECT_EQ(view.lamps[IdcMonitorDsrLamp], LampState::On);
    EXPECT_EQ(view.lamps[IdcMonitorRiLamp], LampState::Off);
    // Unchanged lines are not drawn again.
    const int draws = view.lampDraws;
    logic.OnTimer();
    EXPECT_EQ(view.lampDraws, draws);
    source.lines.reset();
    logic.OnTimer();
    EXPECT_EQ(view.lamps[IdcMonitorDsrLamp], LampState::Disabled);
}

TEST_F(Monitor, LogSwitchAndLogFolder) {
    source.logEnabled = false;
    logic.OnShow();
    EXPECT_FALSE(view.IsChecked(IdcMonitorLog));
    view.SetChecked(IdcMonitorLog, true);
    logic.OnCommand(IdcMonitorLog);
    EXPECT_TRUE(source.logEnabled);

    logic.OnCommand(IdcMonitorOpenLogFolder);
    EXPECT_EQ(view.foldersOpened, (std::vector<std::string>{"/home/op/.local/state/nkMidi"}));
    EXPECT_TRUE(boxes.shown.empty());
    view.folderOpens = false;
    logic.OnCommand(IdcMonitorOpenLogFolder);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].icon, MessageBoxIcon::Error);
    EXPECT_EQ(boxes.shown[0].text, "The folder /home/op/.local/state/nkMidi could not be opened.");
    EXPECT_TRUE(view.Get(IdcMonitorLog).enabled);
    EXPECT_TRUE(view.Get(IdcMonitorOpenLogFolder).enabled);

    // A program without a log folder has no log to switch or open.
    source.folder.clear();
    logic.OnShow();
    EXPECT_FALSE(view.Get(IdcMonitorLog).enabled);
    EXPECT_FALSE(view.Get(IdcMonitorOpenLogFolder).enabled);
}

} // namespace
} // namespace nkmidi::test
