/*
 * Builds the text lines of the log, each starting with a timestamp and ending in a line feed.
 * Event lines put the record's fields in columns; state changes and counts of missed events share
 * one form for free text.
 */
#include "command/EventLogLine.h"

#include <cstdio>
#include <ctime>

namespace nkmidi {

WallClockSecond SplitMilliseconds(std::int64_t unixMilliseconds) {
    WallClockSecond time{unixMilliseconds / 1000, static_cast<int>(unixMilliseconds % 1000)};
    // Division rounds toward zero: -1500 gives second -1 and -500 ms, corrected here to second -2
    // and 500 ms.
    if (time.Millisecond < 0) {
        time.Millisecond += 1000;
        --time.Second;
    }
    return time;
}

CalendarTime LocalCalendarTime(std::int64_t unixMilliseconds) {
    const WallClockSecond split = SplitMilliseconds(unixMilliseconds);
    const std::time_t time = static_cast<std::time_t>(split.Second);
    // Only the main window's thread logs, so the library's shared result is not raced.
    const std::tm* local = std::localtime(&time);
    // A time the library cannot convert becomes the default, 1970-01-01 00:00:00.000.
    if (local == nullptr) {
        return {};
    }
    // tm counts years from 1900 and months from 0.
    return {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday,   local->tm_hour,
            local->tm_min,         local->tm_sec,     split.Millisecond};
}

std::string TimestampText(const CalendarTime& time) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", time.Year, time.Month,
                  time.Day, time.Hour, time.Minute, time.Second, time.Millisecond);
    return text;
}

std::string EventLogLine(const CalendarTime& time, const RecordedEvent& event) {
    std::string line = TimestampText(time);
    for (const std::string_view field :
         {FieldText(event.Source), FieldText(event.Data), FieldText(event.Command),
          CommandResultText(event.Result)}) {
        // An empty field still gets its tab, so the columns after it keep their place.
        line += '\t';
        line += field;
    }
    line += '\n';
    return line;
}

std::string StateLogLine(const CalendarTime& time, std::string_view text) {
    std::string line = TimestampText(time);
    line += '\t';
    // A text of several lines (a balloon's) stays one line of the log.
    for (const char c : text) {
        // A CR LF pair becomes two spaces.
        line += c == '\n' || c == '\r' ? ' ' : c;
    }
    line += '\n';
    return line;
}

std::string UnloggedEventsLine(const CalendarTime& time, std::uint64_t count) {
    return StateLogLine(time, std::to_string(count) + (count == 1 ? " event was" : " events were") +
                                  " not logged: more came within a second than the record holds");
}

} // namespace nkmidi
