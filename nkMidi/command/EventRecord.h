// What became of every event since start: a ring of the latest events with the command each
// gave and whether it was sent, numbered from 1, and the totals. The main window's thread fills
// it as each command is forwarded, without allocating and without a system call (fixed arrays,
// the wall clock read through the vDSO); the monitor window and the event log read it on the
// same thread by event number.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace nkmidi {

enum class CommandResult : std::uint8_t { Sent, Resent, Filtered, NoRoute, NoSocket, Overflow };

// "sent", "resent", "not sent (filtered)", "not sent (no route)", "not sent (socket)",
// "not sent (overflow)"
std::string_view CommandResultText(CommandResult result);
// Sent or Resent.
bool WasSent(CommandResult result);

struct RecordedEvent {
    std::uint64_t Number = 0;          // 1 for the first event since start
    std::int64_t UnixMilliseconds = 0; // wall-clock time of the event
    std::array<char, 48> Source{};     // "Dev 0 Pedalboard:out", "COM3 CTS" (zero-ended)
    std::array<char, 16> Data{};       // MIDI bytes "90 3C 64", or "pressed"/"released"
    std::array<char, 32> Command{};    // the command text ("" for an overflow)
    CommandResult Result = CommandResult::Sent;
};

// Copies text into a zero-ended field, cut to fit.
template <std::size_t N> void CopyField(std::array<char, N>& field, std::string_view text) {
    const std::size_t length = text.size() < N - 1 ? text.size() : N - 1;
    text.copy(field.data(), length);
    field[length] = '\0';
}

// The text of a zero-ended field.
template <std::size_t N> std::string_view FieldText(const std::array<char, N>& field) {
    std::size_t length = 0;
    while (length < N && field[length] != '\0') {
        ++length;
    }
    return {field.data(), length};
}

// The wall clock in milliseconds since 1970 (UTC): the time of a recorded event.
std::int64_t WallClockMilliseconds();

class EventRecord {
public:
    static constexpr std::size_t kCapacity = 8192; // the log drains it once a second
    static constexpr std::size_t kShown = 500;     // what the monitor lists

    // Numbers the event (Number = LastNumber()+1), stamps UnixMilliseconds when it is 0,
    // copies it into the ring and counts it; returns its number.
    std::uint64_t Add(const RecordedEvent& event);
    // 0 before the first event.
    std::uint64_t LastNumber() const { return last_; }
    // The oldest still held (0 when empty).
    std::uint64_t OldestNumber() const;
    // nullptr once overwritten.
    const RecordedEvent* Find(std::uint64_t number) const;

    // NotSent holds every event not sent, overflows included.
    struct Counters {
        std::uint64_t Sent = 0, NotSent = 0, Overflows = 0;
    };
    // Since start.
    const Counters& Totals() const { return totals_; }

private:
    std::array<RecordedEvent, kCapacity> ring_{};
    std::uint64_t last_ = 0;
    Counters totals_;
};

} // namespace nkmidi
