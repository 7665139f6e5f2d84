// CMonitorDlg: the logic of the monitor, window 141, which lists the forwarded events with their
// results, shows the state of what they come from and go to and the live modem lines, sends a
// listed event again and switches the event log. It only reads the event record, on a timer
// while the window is shown, taking the events newer than the last one it listed, so that the
// event path does no work for it. It drives a thin view by control numbers.
#pragma once

#include "app/MonitorSource.h"
#include "app/MonitorView.h"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace nkmidi {

class MessageBoxService;
struct RecordedEvent;

inline constexpr int kMonitorDialogId = 141;
inline constexpr unsigned kMonitorRefreshMilliseconds = 250;

// The columns of an event's row: its time of day to the millisecond, its source, its MIDI bytes
// or line state, its command text and its result.
std::array<std::string, 5> MonitorRowColumns(const RecordedEvent& event);
// "21:14:05.123" in local time.
std::string ClockTimeText(std::int64_t unixMilliseconds);

class CMonitorDlg {
public:
    CMonitorDlg(MonitorView& view, MonitorSource& source, MessageBoxService& messageBoxes);

    // The window was shown, or hidden (its Close button, Escape or its close box).
    void OnShow();
    void OnHide();
    // The refresh timer.
    void OnTimer() { Refresh(); }
    // A button or the check box clicked; IdcCancel hides the window.
    void OnCommand(int control);
    // The selection of the event list changed.
    void OnSelectionChanged(int control);

    // Lists the events that are new since the last refresh, following them when the list was
    // at its bottom, and shows the state, the counters and the lamps.
    void Refresh();

    // The event number of each listed row, top to bottom.
    const std::deque<std::uint64_t>& ListedEvents() const { return rows_; }

private:
    void AddNewRows();
    void ShowState();
    void ShowLamps();
    void UpdateSendAgain();
    std::optional<std::uint64_t> SelectedEvent() const;
    void SendAgain();
    void OpenLogFolder();

    MonitorView& view_;
    MonitorSource& source_;
    MessageBoxService& messageBoxes_;
    std::deque<std::uint64_t> rows_;
    std::uint64_t lastListed_ = 0;
    std::string stateText_;
    std::string countersText_;
    // What the lamps show; nothing before the first refresh.
    std::optional<std::optional<ComLineStates>> lamps_;
};

} // namespace nkmidi
