// The lines of the event log: the local date and time to the millisecond, then tab-separated
// fields, so that a reader sees columns and a script can cut them:
//   2027-01-04 21:14:03.120<TAB>Dev 0 Pedalboard:out<TAB>90 3C 64<TAB>AUXMIDI/0/144/60/100<TAB>sent
//   2027-01-04 21:14:05.002<TAB>Dev 0 Pedalboard:out was lost
#pragma once

#include "command/EventRecord.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace nkmidi {

struct CalendarTime {
    int Year = 1970, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

// A wall-clock time in milliseconds since 1970 (UTC) as its second and the millisecond within
// that second, which counts forward also before 1970 (-1 ms is second -1, millisecond 999).
struct WallClockSecond {
    std::int64_t Second = 0;
    int Millisecond = 0;
};
WallClockSecond SplitMilliseconds(std::int64_t unixMilliseconds);

// The local calendar time of a wall-clock time in milliseconds since 1970 (UTC).
CalendarTime LocalCalendarTime(std::int64_t unixMilliseconds);

// "2027-01-04 21:14:03.120"
std::string TimestampText(const CalendarTime& time);

// One forwarded event: source, data, the exact command text and what became of it.
std::string EventLogLine(const CalendarTime& time, const RecordedEvent& event);
// A change of the program's state, in words.
std::string StateLogLine(const CalendarTime& time, std::string_view text);
// Events that the record had overwritten before the log took them.
std::string UnloggedEventsLine(const CalendarTime& time, std::uint64_t count);

} // namespace nkmidi
