#include "command/EventLog.h"

namespace nkmidi {

std::string EventLogPath(std::string_view folder, std::string_view iniPath, char separator) {
    const auto slash = iniPath.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? iniPath : iniPath.substr(slash + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0) {
        name = name.substr(0, dot);
    }
    std::string path(folder);
    path += separator;
    path += name.empty() ? std::string_view("nkMidi") : name;
    path += ".log";
    return path;
}

EventLog::EventLog(const EventRecord& record, LogWriter& writer, bool enabled, WallClock now,
                   Calendar calendar)
    : record_(record), writer_(writer), now_(std::move(now)), calendar_(std::move(calendar)),
      enabled_(enabled), next_(record.LastNumber() + 1) {}

void EventLog::SetEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    if (!enabled) {
        Note("Event log off");
        Flush();
        enabled_ = false;
        return;
    }
    enabled_ = true;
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
    for (; next_ <= last; ++next_) {
        if (const RecordedEvent* event = record_.Find(next_)) {
            text += EventLogLine(CalendarOf(event->UnixMilliseconds), *event);
        }
    }
}

const CalendarTime& EventLog::CalendarOf(std::int64_t unixMilliseconds) {
    std::int64_t second = unixMilliseconds / 1000;
    int millisecond = static_cast<int>(unixMilliseconds % 1000);
    if (millisecond < 0) {
        millisecond += 1000;
        --second;
    }
    if (second != calendarSecond_) {
        calendarTime_ = calendar_(second * 1000);
        calendarSecond_ = second;
    }
    calendarTime_.Millisecond = millisecond;
    return calendarTime_;
}

void EventLog::Skip() {
    next_ = record_.LastNumber() + 1;
    noted_.clear();
    droppedNotes_ = 0;
}

} // namespace nkmidi
