/*
 * Mirrors the event record, the counters and the modem lines in a view addressed by control
 * numbers. A refresh, run by the timer, by OnShow or after a resend, appends new rows, rewrites
 * texts and lamps only where they differ from what was last shown, and re-evaluates the resend
 * button. rows_ runs parallel to the view's list: code that adds or removes rows in one must do
 * the same in the other, or a selected row resolves to the wrong event. The source watches the
 * lines from OnShow until OnHide.
 */
#include "app/CMonitorDlg.h"

#include "base/MessageBoxService.h"
#include "command/EventLogLine.h"
#include "command/EventRecord.h"
#include "res/ControlIds.h"
#include "res/Strings.h"

#include <algorithm>
#include <cstdio>

namespace nkmidi {

namespace {

// Indexed by line number, in the order of the elements of ComLineStates; ShowLamps pairs entry 0
// here with state 0, so the two orders must stay the same.
constexpr std::array<int, kComLineCount> kLamps = {IdcMonitorCtsLamp, IdcMonitorDcdLamp,
                                                   IdcMonitorDsrLamp, IdcMonitorRiLamp};

// The separator goes before a line and only once there is text, so none trails. Empty lines in the
// middle survive ("a", "", "b" keeps its blank line), while leading ones vanish.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty()) {
            text += '\n';
        }
        text += line;
    }
    return text;
}

} // namespace

std::string ClockTimeText(std::int64_t unixMilliseconds) {
    const CalendarTime time = LocalCalendarTime(unixMilliseconds);
    // "21:14:05.123" needs 12 characters and the terminating zero; snprintf would cut a longer
    // text rather than overrun the buffer.
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", time.Hour, time.Minute, time.Second,
                  time.Millisecond);
    return text;
}

std::array<std::string, 5> MonitorRowColumns(const RecordedEvent& event) {
    return {ClockTimeText(event.UnixMilliseconds), std::string(FieldText(event.Source)),
            std::string(FieldText(event.Data)), std::string(FieldText(event.Command)),
            std::string(CommandResultText(event.Result))};
}

CMonitorDlg::CMonitorDlg(MonitorView& view, MonitorSource& source, MessageBoxService& messageBoxes)
    : view_(view), source_(source), messageBoxes_(messageBoxes) {}

// Without a log folder (no home folder to put it in) there is no log to switch or open.
void CMonitorDlg::OnShow() {
    const bool logged = !source_.LogFolder().empty();
    view_.EnableControl(IdcMonitorLog, logged);
    view_.EnableControl(IdcMonitorOpenLogFolder, logged);
    view_.SetChecked(IdcMonitorLog, source_.LogEnabled());
    source_.WatchLines(true);
    Refresh();
    // Refresh follows new rows only if the list stood at its bottom; opening the window goes to
    // the newest event in either case.
    view_.ScrollListToBottom(IdcMonitorEvents);
    view_.StartRefreshTimer(kMonitorRefreshMilliseconds);
}

// rows_ and lastListed_ are kept, so the next OnShow catches up on what was recorded while the
// window was hidden.
void CMonitorDlg::OnHide() {
    view_.StopRefreshTimer();
    source_.WatchLines(false);
}

void CMonitorDlg::OnCommand(int control) {
    switch (control) {
    case IdcMonitorSendAgain:
        SendAgain();
        break;
    case IdcMonitorClear:
        // lastListed_ stays as it is, so the cleared events do not come back with the next
        // refresh. The record itself is untouched.
        view_.ClearRows(IdcMonitorEvents);
        rows_.clear();
        UpdateSendAgain();
        break;
    case IdcMonitorOpenLogFolder:
        OpenLogFolder();
        break;
    case IdcMonitorLog:
        source_.SetLogEnabled(view_.IsChecked(IdcMonitorLog));
        break;
    case IdcCancel:
        view_.HideWindow();
        OnHide();
        break;
    default:
        break;
    }
}

void CMonitorDlg::OnSelectionChanged(int control) {
    if (control == IdcMonitorEvents) {
        UpdateSendAgain();
    }
}

void CMonitorDlg::Refresh() {
    AddNewRows();
    ShowState();
    ShowLamps();
    // Last, because AddNewRows may have trimmed the selected row, and the record may have dropped
    // the selected event without any click.
    UpdateSendAgain();
}

void CMonitorDlg::AddNewRows() {
    const EventRecord& record = source_.Events();
    const std::uint64_t last = record.LastNumber();
    if (last <= lastListed_) {
        return;
    }
    // Starts at the oldest event still held if more were missed than the record keeps, then skips
    // rows that would be trimmed at once. Were kShown 100, with 100 the oldest and 700 the last,
    // first becomes 601 and exactly 100 rows are added. The subtraction is unsigned, so first must
    // not exceed last.
    std::uint64_t first = std::max(lastListed_ + 1, record.OldestNumber());
    if (last - first >= EventRecord::kShown) {
        first = last - EventRecord::kShown + 1;
    }
    // Asked before rows are added, since adding them moves the bottom away from the view.
    const bool follow = view_.IsListAtBottom(IdcMonitorEvents);
    for (std::uint64_t number = first; number <= last; ++number) {
        if (const RecordedEvent* event = record.Find(number)) {
            view_.AddListRow(IdcMonitorEvents, MonitorRowColumns(*event));
            rows_.push_back(number);
        }
    }
    // Advances past numbers that Find did not give as well, so they are not looked for again.
    lastListed_ = last;
    if (rows_.size() > EventRecord::kShown) {
        // Both lists lose the same number from the front: with a kShown of 100, 95 rows and 10 new
        // ones, the 5 oldest go.
        const std::size_t excess = rows_.size() - EventRecord::kShown;
        view_.RemoveFirstListRows(IdcMonitorEvents, static_cast<int>(excess));
        rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(excess));
    }
    if (follow) {
        view_.ScrollListToBottom(IdcMonitorEvents);
    }
}

void CMonitorDlg::ShowState() {
    std::string state = JoinLines(source_.StateLines());
    if (state != stateText_) {
        stateText_ = std::move(state);
        view_.SetControlText(IdcMonitorState, stateText_);
    }
    const EventRecord::Counters& totals = source_.Events().Totals();
    std::string counters =
        FormatString(LoadString(IdsMonitorCounters),
                     {std::to_string(totals.Sent), std::to_string(totals.NotSent),
                      std::to_string(totals.Overflows)});
    if (counters != countersText_) {
        countersText_ = std::move(counters);
        view_.SetControlText(IdcMonitorCounters, countersText_);
    }
}

// A lamp is on while its line is on, whether or not a switch is ticked for it; all four are
// greyed while no port is read.
void CMonitorDlg::ShowLamps() {
    const std::optional<ComLineStates> lines = source_.TakeLineStates();
    // The outer optional is empty until the lamps were first drawn, the inner one while no port is
    // read. The first refresh therefore greys the lamps even when there is no port.
    if (lamps_ && *lamps_ == lines) {
        return;
    }
    lamps_ = lines;
    for (int line = 0; line < kComLineCount; ++line) {
        const LampState state = !lines                                     ? LampState::Disabled
                                : (*lines)[static_cast<std::size_t>(line)] ? LampState::On
                                                                           : LampState::Off;
        view_.SetLamp(kLamps[static_cast<std::size_t>(line)], LampColour::Green, state,
                      LampShape::Square);
    }
}

std::optional<std::uint64_t> CMonitorDlg::SelectedEvent() const {
    const int row = view_.SelectedListRow(IdcMonitorEvents);
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) {
        return std::nullopt;
    }
    return rows_[static_cast<std::size_t>(row)];
}

// Only an event that is still held and gave a command can be sent again.
void CMonitorDlg::UpdateSendAgain() {
    const std::optional<std::uint64_t> number = SelectedEvent();
    const RecordedEvent* event = number ? source_.Events().Find(*number) : nullptr;
    view_.EnableControl(IdcMonitorSendAgain,
                        event != nullptr && !FieldText(event->Command).empty());
}

void CMonitorDlg::SendAgain() {
    if (const std::optional<std::uint64_t> number = SelectedEvent()) {
        source_.ResendEvent(*number);
    }
    Refresh();
}

void CMonitorDlg::OpenLogFolder() {
    const std::string folder = source_.LogFolder();
    // An empty folder is not handed to the view; it goes straight to the message box.
    if (folder.empty() || !view_.OpenFolder(folder)) {
        messageBoxes_.Show(MessageBoxIcon::Error,
                           FormatString(LoadString(IdsFolderNotOpened), {folder}));
    }
}

} // namespace nkmidi
