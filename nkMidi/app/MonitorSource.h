// What the monitor shows and does, as the main window offers it: the record of the forwarded
// events, the state of what they come from and go to, the live modem lines, sending an event
// again, and the event log's folder and switch. Everything here runs on the main window's
// thread and only reads what the event path wrote.
#pragma once

#include "switches/ComLines.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nkmidi {

class EventRecord;

class MonitorSource {
public:
    virtual ~MonitorSource() = default;

    virtual const EventRecord& Events() const = 0;
    // One line each: every selected device slot, the COM port, the network target.
    virtual std::vector<std::string> StateLines() const = 0;
    // The modem lines of the open port, a line that was on at any read since the last call
    // counting as on, so that a short press is seen; nothing while no port is read.
    virtual std::optional<ComLineStates> TakeLineStates() = 0;
    // While the monitor is shown, the port is read for its lamps even when no line is ticked.
    virtual void WatchLines(bool on) = 0;
    // Sends the command of the event once more, through the normal path; false when the event
    // is no longer held or had no command.
    virtual bool ResendEvent(std::uint64_t number) = 0;

    virtual std::string LogFolder() const = 0;
    virtual bool LogEnabled() const = 0;
    virtual void SetLogEnabled(bool on) = 0;
};

} // namespace nkmidi
