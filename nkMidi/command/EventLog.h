// The event log: every forwarded event with its result and every change of the program's state,
// one line each, written at most once a second and at the end, never on the event path. The
// events are taken from the EventRecord by number when the log is flushed; the changes are
// noted as they happen and keep their place among the events. When the disk or the folder
// fails, the log stops for good and says so once; forwarding never waits for it.
#pragma once

#include "command/EventLogLine.h"
#include "command/EventRecord.h"
#include "command/LogWriter.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nkmidi {

// The log of a settings file: the folder, then the file's name without its extension and
// ".log" ("nkMidi.ini" logs into "nkMidi.log").
std::string EventLogPath(std::string_view folder, std::string_view iniPath, char separator);

class EventLog {
public:
    using WallClock = std::function<std::int64_t()>;
    using Calendar = std::function<CalendarTime(std::int64_t)>;

    // Changes noted between two flushes beyond this are dropped (and counted in a line), so a
    // flush that does not come cannot let them grow without end.
    static constexpr std::size_t kNotedLimit = 1000;

    // enabled: on from the start; off, nothing is written until SetEnabled(true).
    EventLog(const EventRecord& record, LogWriter& writer, bool enabled = true,
             WallClock now = WallClockMilliseconds, Calendar calendar = LocalCalendarTime);

    // Off: nothing is written, and what happens while off is not written later either. The
    // switch itself is logged while the log can write.
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }
    bool Stopped() const { return writer_.Stopped(); }
    const std::string& Path() const { return writer_.Path(); }

    // A change of state now, in words ("Dev 0 Pedalboard:out was lost").
    void Note(std::string_view text);

    // Writes the events recorded and the changes noted since the last flush. Gives the reason
    // when the log has stopped with this write; nothing otherwise, also after that.
    std::optional<std::string> Flush();

private:
    struct Noted {
        std::uint64_t AfterEvent = 0; // the last event recorded when it was noted
        std::int64_t UnixMilliseconds = 0;
        std::string Text;
    };
    void AppendEventsUpTo(std::uint64_t last, std::string& text);
    const CalendarTime& CalendarOf(std::int64_t unixMilliseconds);
    void Skip();

    const EventRecord& record_;
    LogWriter& writer_;
    WallClock now_;
    Calendar calendar_;
    bool enabled_ = true;
    std::uint64_t next_ = 1; // the first event not yet logged
    std::vector<Noted> noted_;
    std::uint64_t droppedNotes_ = 0;
    // The calendar of the last second asked for: the events of one second need one conversion.
    std::int64_t calendarSecond_ = -1;
    CalendarTime calendarTime_;
};

} // namespace nkmidi
