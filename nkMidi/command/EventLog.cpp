/*
 * Writes recorded events and noted changes of state as one sequence of log lines. Note only queues
 * a change together with the number of the last recorded event; Flush merges the queue with the
 * record's events by that number and hands everything to the writer as one text. next_ carries the
 * position from flush to flush and never goes back, so an event is logged at most once.
 */
#include "command/EventLog.h"

#include "base/NameAfterFile.h"

namespace nkmidi {

std::string EventLogPath(std::string_view folder, std::string_view iniPath, char separator) {
    std::string path(folder);
    path += separator;
    path += NameAfterFile(iniPath);
    path += ".log";
    return path;
}

// Events already in the record when the log is created are left out.
EventLog::EventLog(const EventRecord& record, LogWriter& writer, bool enabled, WallClock now,
                   Calendar calendar)
    : record_(record), writer_(writer), now_(std::move(now)), calendar_(std::move(calendar)),
      enabled_(enabled), next_(record.LastNumber() + 1) {}

void EventLog::SetEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    if (!enabled) {
        // Note and Flush write nothing once enabled_ is false, so the flag is cleared last.
        Note("Event log off");
        Flush();
        enabled_ = false;
        return;
    }
    enabled_ = true;
    // Has to come before the note, which it would otherwise clear.
    Skip();
    Note("Event log on");
}

void EventLog::Note(std::string_view text) {
    if (!enabled_ || writer_.Stopped()) {
        return;
    }
    if (noted_.size() >= kNotedLimit) {
        ++droppedNotes_;
        return;
    }
    noted_.push_back({record_.LastNumber(), now_(), std::string(text)});
}

std::optional<std::string> EventLog::Flush() {
    if (!enabled_ || writer_.Stopped()) {
        Skip();
        return std::nullopt;
    }
    std::string text;
    for (const Noted& noted : noted_) {
        AppendEventsUpTo(noted.AfterEvent, text);
        text += StateLogLine(CalendarOf(noted.UnixMilliseconds), noted.Text);
    }
    AppendEventsUpTo(record_.LastNumber(), text);
    if (droppedNotes_ > 0) {
        text += StateLogLine(CalendarOf(now_()),
                             std::to_string(droppedNotes_) + " changes of state were not logged");
    }
    noted_.clear();
    droppedNotes_ = 0;
    if (writer_.Write(text)) {
        return std::nullopt;
    }
    return writer_.Problem();
}

void EventLog::AppendEventsUpTo(std::uint64_t last, std::string& text) {
    if (next_ > last) {
        return;
    }
    // With 10000 events recorded and a ring of 8192, the oldest is 1809; if next_ is 1001, 808
    // events are reported as not logged.
    const std::uint64_t oldest = record_.OldestNumber();
    if (oldest == 0) {
        return;
    }
    if (next_ < oldest) {
        const RecordedEvent* first = record_.Find(oldest);
        text += UnloggedEventsLine(CalendarOf(first != nullptr ? first->UnixMilliseconds : now_()),
                                   oldest - next_);
        next_ = oldest;
    }
    // When last is below the oldest event held, next_ is already past it and nothing is added.
    for (; next_ <= last; ++next_) {
        if (const RecordedEvent* event = record_.Find(next_)) {
            text += EventLogLine(CalendarOf(event->UnixMilliseconds), *event);
        }
    }
}

const CalendarTime& EventLog::CalendarOf(std::int64_t unixMilliseconds) {
    const WallClockSecond time = SplitMilliseconds(unixMilliseconds);
    if (time.Second != calendarSecond_) {
        calendarTime_ = calendar_(time.Second * 1000);
        calendarSecond_ = time.Second;
    }
    // The cached time is reused, so the returned reference holds this value only until the next
    // call.
    calendarTime_.Millisecond = time.Millisecond;
    return calendarTime_;
}

void EventLog::Skip() {
    next_ = record_.LastNumber() + 1;
    noted_.clear();
    droppedNotes_ = 0;
}

} // namespace nkmidi
