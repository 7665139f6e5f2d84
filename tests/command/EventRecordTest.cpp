// The record of events: numbering, the ring that keeps the latest, the stamps and the totals.
#include "command/EventRecord.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace nkmidi {
namespace {

// Exercises the event record alone, without a log. Add gives each event the next number, stamps it
// if it has no time, and counts its result; Find then looks it up by number for as long as the
// ring holds it. The events built here differ only in command and result and leave the time unset,
// so that Add has to supply it. Each test starts with a record of its own, so numbers begin at 1
// again.
RecordedEvent Event(std::string_view command, CommandResult result) {
    RecordedEvent event;
    CopyField(event.Source, "Dev 0 Pedalboard:out");
    CopyField(event.Data, "90 3C 64");
    CopyField(event.Command, command);
    event.Result = result;
    return event;
}

TEST(EventRecord, NumbersFromOneAndFindsWhatItHolds) {
    EventRecord record;
    // Number 0 stands for no event: an empty record gives it as last and oldest, and Find has
    // nothing under it.
    EXPECT_EQ(record.LastNumber(), 0u);
    EXPECT_EQ(record.OldestNumber(), 0u);
    EXPECT_EQ(record.Find(0), nullptr);
    EXPECT_EQ(record.Find(1), nullptr);

    RecordedEvent first = Event("MIDI_NOTEON 1 60 100", CommandResult::Sent);
    first.Number = 77; // the record numbers it, whatever it held
    EXPECT_EQ(record.Add(first), 1u);
    EXPECT_EQ(record.Add(Event("MIDI_NOTEOFF 1 60 0", CommandResult::Filtered)), 2u);
    EXPECT_EQ(record.LastNumber(), 2u);
    EXPECT_EQ(record.OldestNumber(), 1u);
    ASSERT_NE(record.Find(1), nullptr);
    EXPECT_EQ(record.Find(1)->Number, 1u);
    EXPECT_EQ(FieldText(record.Find(1)->Command), "MIDI_NOTEON 1 60 100");
    EXPECT_EQ(FieldText(record.Find(2)->Source), "Dev 0 Pedalboard:out");
    EXPECT_EQ(record.Find(2)->Result, CommandResult::Filtered);
    EXPECT_EQ(record.Find(3), nullptr);
}

TEST(EventRecord, KeepsTheLatestWhenTheRingIsFull) {
    EventRecord record;
    // Ten more than fit, so numbers 1 to 10 are overwritten and the oldest left is 11.
    const std::uint64_t total = EventRecord::kCapacity + 10;
    for (std::uint64_t i = 1; i <= total; ++i) {
        // The command repeats the number the event will get, so a look-up that lands on the wrong
        // place in the ring shows in the text.
        record.Add(Event(std::to_string(i), CommandResult::Sent));
    }
    EXPECT_EQ(record.LastNumber(), total);
    EXPECT_EQ(record.OldestNumber(), 11u);
    EXPECT_EQ(record.Find(10), nullptr); // overwritten
    ASSERT_NE(record.Find(11), nullptr);
    EXPECT_EQ(FieldText(record.Find(11)->Command), "11");
    EXPECT_EQ(FieldText(record.Find(total)->Command), std::to_string(total));
}

TEST(EventRecord, StampsTheWallClockUnlessTheEventHasATime) {
    EventRecord record;
    const auto now = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    // The stamp must lie between two readings of the same clock, both cut to whole milliseconds as
    // the stamp is.
    const std::int64_t before = now();
    record.Add(Event("A", CommandResult::Sent));
    const std::int64_t after = now();
    EXPECT_GE(record.Find(1)->UnixMilliseconds, before);
    EXPECT_LE(record.Find(1)->UnixMilliseconds, after);

    RecordedEvent stamped = Event("B", CommandResult::Sent);
    // A time that is already set is kept, which lets the event log's tests choose their own times.
    stamped.UnixMilliseconds = 1234;
    record.Add(stamped);
    EXPECT_EQ(record.Find(2)->UnixMilliseconds, 1234);
}

TEST(EventRecord, CountsSentNotSentAndOverflows) {
    struct Case {
        CommandResult result;
        const char* text;
        bool sent;
    };
    // Each result is added once below. Sent and Resent give 2 sent, the other four give 4 not
    // sent, and Overflow counts both there and in its own total.
    const Case cases[] = {
        {CommandResult::Sent, "sent", true},
        {CommandResult::Resent, "resent", true},
        {CommandResult::Filtered, "not sent (filtered)", false},
        {CommandResult::NoRoute, "not sent (no route)", false},
        {CommandResult::NoSocket, "not sent (socket)", false},
        {CommandResult::Overflow, "not sent (overflow)", false},
    };
    EventRecord record;
    for (const Case& c : cases) {
        EXPECT_EQ(CommandResultText(c.result), c.text);
        EXPECT_EQ(WasSent(c.result), c.sent) << c.text;
        record.Add(Event("", c.result));
    }
    EXPECT_EQ(record.Totals().Sent, 2u);
    EXPECT_EQ(record.Totals().NotSent, 4u);
    EXPECT_EQ(record.Totals().Overflows, 1u);
}

TEST(EventRecord, CutsLongTextsToTheirFields) {
    RecordedEvent event;
    CopyField(event.Data, "0123456789ABCDEFGHIJ"); // 20 characters into 16
    // Fifteen characters come back from a field of 16, as one place is needed to end the text.
    EXPECT_EQ(FieldText(event.Data), "0123456789ABCDE");
    // The field still holds the long text, so an empty one must hide all of it.
    CopyField(event.Data, "");
    EXPECT_EQ(FieldText(event.Data), "");
}

} // namespace
} // namespace nkmidi
