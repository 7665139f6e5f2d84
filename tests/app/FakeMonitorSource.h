// A monitor source that a test fills: a real event record with events of the kinds the
// program records, the state lines and modem lines it gives, the watches of the lines, the
// events sent again, and the event log's folder and switch. The Linux tests and the Windows
// checks share it.
#pragma once

#include "app/MonitorSource.h"
#include "command/EventRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nkmidi::test {

class FakeMonitorSource : public MonitorSource {
public:
    EventRecord record;
    std::vector<std::string> state;
    std::optional<ComLineStates> lines;
    // One more for each watch begun, one less for each ended.
    int watching = 0;
    std::vector<std::uint64_t> resent;
    std::string folder;
    bool logEnabled = true;

    const EventRecord& Events() const override { return record; }
    std::vector<std::string> StateLines() const override { return state; }
    std::optional<ComLineStates> TakeLineStates() override { return lines; }
    void WatchLines(bool on) override { watching += on ? 1 : -1; }
    // As the program does: the event's command once more, recorded as resent.
    bool ResendEvent(std::uint64_t number) override {
        const RecordedEvent* event = record.Find(number);
        if (event == nullptr) {
            return false;
        }
        resent.push_back(number);
        RecordedEvent again = *event;
        again.UnixMilliseconds = 0;
        again.Result = CommandResult::Resent;
        record.Add(again);
        return true;
    }
    std::string LogFolder() const override { return folder; }
    bool LogEnabled() const override { return logEnabled; }
    void SetLogEnabled(bool on) override { logEnabled = on; }

    // A press of the CTS switch, whose command ends with value.
    void AddSwitchPress(int value) {
        RecordedEvent event;
        CopyField(event.Source, "COM3 CTS");
        CopyField(event.Data, "pressed");
        CopyField(event.Command, "AUXMIDI/10/144/0/" + std::to_string(value));
        record.Add(event);
    }
    // A NOTE ON of the pedalboard on key.
    void AddMidi(int key, CommandResult result = CommandResult::Sent) {
        RecordedEvent event;
        event.UnixMilliseconds = 1'700'000'000'123;
        CopyField(event.Source, "Dev 0 Pedalboard:out");
        CopyField(event.Data, "90 3C 64");
        CopyField(event.Command, "AUXMIDI/0/144/" + std::to_string(key) + "/100");
        event.Result = result;
        record.Add(event);
    }
    void AddOverflow() {
        RecordedEvent event;
        CopyField(event.Source, "Dev 0 Pedalboard:out");
        event.Result = CommandResult::Overflow;
        record.Add(event);
    }
};

} // namespace nkmidi::test
