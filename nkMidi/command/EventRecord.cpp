/*
 * Keeps the latest events in a fixed ring and counts all events by result. Numbers never restart,
 * and a number alone determines its slot, so Add, OldestNumber and Find must agree on that
 * arithmetic.
 */
#include "command/EventRecord.h"

#include <chrono>

namespace nkmidi {

std::string_view CommandResultText(CommandResult result) {
    switch (result) {
    case CommandResult::Sent:
        return "sent";
    case CommandResult::Resent:
        return "resent";
    case CommandResult::Filtered:
        return "not sent (filtered)";
    case CommandResult::NoRoute:
        return "not sent (no route)";
    case CommandResult::NoSocket:
        return "not sent (socket)";
    case CommandResult::Overflow:
        return "not sent (overflow)";
    }
    return "";
}

bool WasSent(CommandResult result) {
    return result == CommandResult::Sent || result == CommandResult::Resent;
}

std::int64_t WallClockMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::uint64_t EventRecord::Add(const RecordedEvent& event) {
    // Event n lies in slot (n - 1) % 8192: event 8193 takes slot 0 from event 1.
    RecordedEvent& slot = ring_[last_ % kCapacity];
    slot = event;
    // Set after the copy, which would overwrite it.
    slot.Number = ++last_;
    if (slot.UnixMilliseconds == 0) {
        slot.UnixMilliseconds = WallClockMilliseconds();
    }
    if (WasSent(event.Result)) {
        ++totals_.Sent;
    } else {
        ++totals_.NotSent;
    }
    if (event.Result == CommandResult::Overflow) {
        ++totals_.Overflows;
    }
    return last_;
}

std::uint64_t EventRecord::OldestNumber() const {
    if (last_ == 0) {
        return 0;
    }
    // With 8193 events recorded the oldest is 2.
    return last_ > kCapacity ? last_ - kCapacity + 1 : 1;
}

const RecordedEvent* EventRecord::Find(std::uint64_t number) const {
    if (number == 0 || number > last_ || number < OldestNumber()) {
        return nullptr;
    }
    // Points into the ring, where the slot is refilled 8192 events later.
    return &ring_[(number - 1) % kCapacity];
}

} // namespace nkmidi
