#include "midi/MidiInputSlots.h"
#include "FakeMidiInputService.h"
#include "MidiTestHost.h"
#include "RaceWait.h"
#include "base/WindowMessages.h"
#include "midi/MidiDeviceNames.h"
#include "res/Strings.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <thread>

namespace nkmidi {
namespace {

using test::Balloon;
using test::FakeMidiInputService;
using test::PostedMessage;
using test::TestHost;
using test::TestWindow;

std::uint32_t NoteOn(int key, int velocity) {
    return 0x90u | (static_cast<std::uint32_t>(key) << 8) |
           (static_cast<std::uint32_t>(velocity) << 16);
}

struct SlotsFixture : ::testing::Test {
    FakeMidiInputService service{{"Keys", "Pads", "Faders"}};
    TestWindow window;
    TestHost host;
    std::optional<MidiInputSlots> slots;

    SlotsFixture() {
        slots.emplace(service, window, host);
        slots->EnumerateMidiInputs();
    }

    void Select(std::initializer_list<int> selected) {
        host.Live.Devices = {};
        for (int slot : selected) {
            host.Live.Devices[slot] = true;
        }
        slots->ApplyMidiSelection(host.Live.Devices, host.Live.DeviceNames);
    }

    // The main window's handling of what the service's thread posted so far.
    std::vector<PostedMessage> Pump() {
        service.WaitUntilIdle();
        auto posted = window.Take();
        for (const auto& message : posted) {
            if (message.Message == MsgMidiData) {
                slots->DrainMidiQueue(static_cast<int>(message.WParam));
            } else if (message.Message == MsgMidiInputClosed) {
                slots->OnMidiInputClosed(static_cast<int>(message.WParam));
            }
        }
        return posted;
    }

    int CloseNotices(const std::vector<PostedMessage>& posted) {
        return static_cast<int>(std::count_if(posted.begin(), posted.end(), [](const auto& m) {
            return m.Message == MsgMidiInputClosed;
        }));
    }
};

TEST(MidiInputSlotsEnumeration, ListsOnlyDevicesZeroToFourWithNames) {
    FakeMidiInputService service{
        {"A", "", "C", "An input name much longer than 31 bytes", "E", "F", "G", "H"}};
    TestWindow window;
    TestHost host;
    MidiInputSlots slots(service, window, host);
    slots.EnumerateMidiInputs();
    EXPECT_EQ(slots.MidiDeviceName(0), "A");
    EXPECT_EQ(slots.MidiDeviceName(1), std::nullopt);
    EXPECT_EQ(slots.MidiDeviceName(2), "C");
    EXPECT_EQ(slots.MidiDeviceName(3), "An input name much longer than ");
    EXPECT_EQ(slots.MidiDeviceName(4), "E");
    EXPECT_EQ(slots.MidiDeviceName(5), std::nullopt);
    host.Live.Devices = {true, true, true, true, true};
    slots.ApplyMidiSelection(host.Live.Devices, host.Live.DeviceNames);
    // A device without a name cannot be recognised, so it is never opened: slot 1 waits.
    EXPECT_EQ(service.OpenInputCount(), 4);
    EXPECT_TRUE(slots.IsAwaitingDevice(1));

    // Names are cut between characters, never inside one.
    service.Plug(0, std::string(30, 'x') + "\xc3\xa9"
                                           "t");
    service.WaitUntilIdle();
    slots.EnumerateMidiInputs();
    EXPECT_EQ(slots.MidiDeviceName(0), std::string(30, 'x'));
}

TEST_F(SlotsFixture, EventsAreForwardedInOrderWithTheirSlot) {
    Select({1, 2});
    service.Play(1, {NoteOn(60, 100), 0xF8, 0x0005C1, 0xFE, NoteOn(61, 0)});
    service.Play(2, {0x0007B1});
    Pump();
    EXPECT_EQ(host.SentCommands(),
              (std::vector<std::string>{"AUXMIDI/1/144/60/100", "AUXMIDI/1/193/5/0",
                                        "AUXMIDI/1/144/61/0", "AUXMIDI/2/177/7/0"}));
    EXPECT_EQ(host.LastCommand(), "AUXMIDI/2/177/7/0");
}

// The queue of a service that delivers one message at a time keeps 63; a burst beyond that is
// cut, and the user is told.
TEST_F(SlotsFixture, SeventyMessagesBeforeADrainForwardTheFirstSixtyThree) {
    Select({0});
    std::vector<std::uint32_t> burst;
    for (int key = 0; key < 70; ++key) {
        burst.push_back(NoteOn(key, 1));
    }
    service.Play(0, burst);
    service.WaitUntilIdle(); // all 70 arrive before the main window runs
    Pump();
    const auto commands = host.SentCommands();
    ASSERT_EQ(commands.size(), 63u);
    EXPECT_EQ(commands.front(), "AUXMIDI/0/144/0/1");
    EXPECT_EQ(commands.back(), "AUXMIDI/0/144/62/1");
    // The loss is told once, naming the device, however often the queue overflows again.
    const Balloon told{IdsMidiQueueOverflow, "Keys", BalloonKind::Warning};
    EXPECT_EQ(host.Balloons, std::vector<Balloon>{told});
    service.Play(0, burst);
    service.WaitUntilIdle();
    Pump();
    EXPECT_EQ(host.Balloons, std::vector<Balloon>{told});
}

TEST_F(SlotsFixture, DataNoticesForAClosedSlotDoNothing) {
    Select({0});
    service.Play(0, {NoteOn(60, 1), NoteOn(61, 1)});
    service.WaitUntilIdle();
    slots->CloseMidiInput(0);
    Pump();
    EXPECT_TRUE(host.Sent.empty());
    // Nor for the slot opened again before its old notices are handled: its queue starts empty.
    service.Play(0, {NoteOn(62, 1)});
    service.WaitUntilIdle();
    ASSERT_TRUE(slots->OpenMidiInput(0, 0, true));
    Pump();
    EXPECT_TRUE(host.Sent.empty());
    service.Play(0, {NoteOn(63, 1)});
    Pump();
    EXPECT_EQ(host.SentCommands(), std::vector<std::string>{"AUXMIDI/0/144/63/1"});
    // Notices for numbers that are no slot are ignored.
    slots->DrainMidiQueue(7);
    slots->DrainMidiQueue(-1);
    slots->OnMidiInputClosed(5);
    EXPECT_EQ(host.Log.size(), 4u) << "one forward: text, activity, send... and nothing more";
    EXPECT_TRUE(slots->IsOpen(0));
    EXPECT_TRUE(host.Balloons.empty());
}

struct OpenFailureCase {
    const char* name;
    std::function<void(FakeMidiInputService&)> arrange;
    int slot;
    const char* text;
};

TEST_F(SlotsFixture, OpenFailuresShowTheirTextOnlyWhenAsked) {
    const OpenFailureCase cases[] = {
        {"device number gone", [](auto&) {}, 3, "Invalid MIDI selection"},
        {"open refused", [](auto& s) { s.SetOpenResult("Pads", MidiResult::Failed); }, 1,
         "Cannot open MIDI device"},
        {"start refused", [](auto& s) { s.SetStartResult("Pads", MidiResult::Failed); }, 1,
         "Cannot start MIDI device"},
    };
    for (const auto& c : cases) {
        for (bool showErrors : {true, false}) {
            FakeMidiInputService failing{{"Keys", "Pads", "Faders"}};
            c.arrange(failing);
            TestHost failingHost;
            MidiInputSlots failingSlots(failing, window, failingHost);
            failingSlots.EnumerateMidiInputs();
            EXPECT_FALSE(
                failingSlots.OpenMidiInput(c.slot, static_cast<unsigned>(c.slot), showErrors))
                << c.name;
            EXPECT_FALSE(failingSlots.IsOpen(c.slot)) << c.name;
            EXPECT_EQ(failing.OpenInputCount(), 0) << c.name; // closed again after a failed start
            EXPECT_EQ(failingHost.Errors,
                      showErrors ? std::vector<std::string>{c.text} : std::vector<std::string>{})
                << c.name;
            failing.WaitUntilIdle();
            EXPECT_EQ(CloseNotices(window.Take()), 0) << c.name;
        }
    }
}

TEST_F(SlotsFixture, ApplyOpensSelectedSlotsWithErrorsAndKeepsOpenOnesOpen) {
    service.SetOpenResult("Faders", MidiResult::Failed);
    Select({0, 2});
    EXPECT_TRUE(slots->IsOpen(0));
    EXPECT_FALSE(slots->IsOpen(2));
    EXPECT_EQ(host.Errors, std::vector<std::string>{"Cannot open MIDI device"});
    EXPECT_FALSE(slots->IsDeviceLost(2)); // a failed open is no loss: the next apply retries

    service.SetOpenResult("Faders", MidiResult::Ok);
    Select({0, 2});
    EXPECT_TRUE(slots->IsOpen(2));
    EXPECT_EQ(service.OpenInputCount(), 2);
}

TEST_F(SlotsFixture, UnpluggingAnOpenDeviceMarksItLostOnce) {
    Select({0, 1});
    service.Unplug(1);
    const auto posted = Pump();
    EXPECT_EQ(CloseNotices(posted), 1);
    EXPECT_TRUE(slots->IsDeviceLost(1));
    EXPECT_FALSE(slots->IsOpen(1));
    EXPECT_EQ(host.Balloons,
              (std::vector<Balloon>{{IdsMidiDeviceLost, "Pads", BalloonKind::Warning}}));
    // The rescan that the notice schedules finds nothing more to report.
    EXPECT_FALSE(slots->RescanMidiInputs(host.Live.Devices, host.Live.DeviceNames));
    EXPECT_EQ(host.Balloons.size(), 1u);
    EXPECT_TRUE(slots->IsOpen(0));
}

TEST_F(SlotsFixture, TheProgramsOwnClosesAreNeverALoss) {
    Select({0, 1, 2});
    Select({0}); // deselect and apply
    Select({0, 1});
    slots->CloseAllMidiInputs(); // as the end of the main window does
    Select({2});
    slots.reset(); // and whatever is open when the slots go
    service.WaitUntilIdle();
    EXPECT_EQ(CloseNotices(window.Take()), 0);
    EXPECT_EQ(service.OpenInputCount(), 0);
    EXPECT_TRUE(host.Balloons.empty());
}

TEST_F(SlotsFixture, DeselectingALostSlotClearsItAndReselectingOpensWithErrors) {
    Select({1});
    service.Unplug(1);
    Pump();
    ASSERT_TRUE(slots->IsDeviceLost(1));
    Select({}); // deselect: closed without balloon, no longer lost
    EXPECT_FALSE(slots->IsDeviceLost(1));
    EXPECT_EQ(host.Balloons.size(), 1u);

    slots->EnumerateMidiInputs(); // "Faders" is device 1 now
    service.SetOpenResult("Faders", MidiResult::Failed);
    Select({1});
    EXPECT_EQ(host.Errors, std::vector<std::string>{"Cannot open MIDI device"});
    service.SetOpenResult("Faders", MidiResult::Ok);
    Select({1});
    EXPECT_TRUE(slots->IsOpen(1));
    EXPECT_EQ(slots->OpenedDeviceName(1), "Faders");
}

TEST_F(SlotsFixture, RescanFindsVanishedNamesAndReopensReturningDevices) {
    Select({0, 1});
    // The device goes away and its close notice has not been handled: the rescan sees it.
    service.Unplug(1);
    service.WaitUntilIdle();
    window.Take();
    EXPECT_FALSE(slots->RescanMidiInputs(host.Live.Devices, host.Live.DeviceNames));
    EXPECT_TRUE(slots->IsDeviceLost(1));

    // Back at the same number, but it cannot be opened yet: retry.
    service.SetOpenResult("Pads", MidiResult::Failed);
    service.Plug(1, "Pads");
    EXPECT_TRUE(slots->RescanMidiInputs(host.Live.Devices, host.Live.DeviceNames));
    EXPECT_TRUE(host.Errors.empty()); // rescans open silently

    service.SetOpenResult("Pads", MidiResult::Ok);
    EXPECT_FALSE(slots->RescanMidiInputs(host.Live.Devices, host.Live.DeviceNames));
    ASSERT_TRUE(slots->IsOpen(1));
    EXPECT_FALSE(slots->IsDeviceLost(1));
    ASSERT_FALSE(host.Balloons.empty());
    EXPECT_EQ(host.Balloons.back(), (Balloon{IdsMidiDeviceBack, "Pads", BalloonKind::Information}));
    service.Play(1, {NoteOn(1, 2)});
    Pump();
    ASSERT_FALSE(host.SentCommands().empty());
    EXPECT_EQ(host.SentCommands().back(), "AUXMIDI/1/144/1/2");
}

// A slot selected while no device is at its number is no error: it waits, and the device that
// appears at that number is opened by the rescan and announced like a device that is back.
TEST_F(SlotsFixture, SelectedSlotWithoutADeviceIsOpenedWhenADeviceAppearsThere) {
    Select({0, 3});
    EXPECT_TRUE(host.Errors.empty());
    EXPECT_TRUE(slots->IsOpen(0));
    EXPECT_TRUE(slots->IsAwaitingDevice(3));
    EXPECT_FALSE(
        slots->RescanMidiInputs(host.Live.Devices, host.Live.DeviceNames)); // nothing there yet

    service.SetOpenResult("Drums", MidiResult::Failed);
    service.Plug(3, "Drums");
    EXPECT_TRUE(slots->RescanMidiInputs(host.Live.Devices,
                                        host.Live.DeviceNames)); // there, but not open yet: retry
    service.SetOpenResult("Drums", MidiResult::Ok);
    EXPECT_FALSE(slots->RescanMidiInputs(host.Live.Devices, host.Live.DeviceNames));
    EXPECT_TRUE(slots->IsOpen(3));
    EXPECT_FALSE(slots->IsAwaitingDevice(3));
    EXPECT_EQ(host.Balloons,
              (std::vector<Balloon>{{IdsMidiDeviceBack, "Drums", BalloonKind::Information}}));
    service.Play(3, {NoteOn(5, 6)});
    Pump();
    ASSERT_FALSE(host.SentCommands().empty());
    EXPECT_EQ(host.SentCommands().back(), "AUXMIDI/3/144/5/6");

    // Deselecting a waiting slot ends the wait.
    Select({0, 4});
    EXPECT_TRUE(slots->IsAwaitingDevice(4));
    Select({0});
    service.Plug(4, "Pads");
    EXPECT_FALSE(slots->RescanMidiInputs(host.Live.Devices, host.Live.DeviceNames));
    EXPECT_FALSE(slots->IsOpen(4));
}

// A device is recognised by its name: back under another number, it is reopened in its own slot
// and announced, and its events keep the slot's number.
TEST_F(SlotsFixture, ADeviceBackUnderAnotherNumberIsReopenedInItsOwnSlot) {
    Select({1});
    service.Unplug(1);
    Pump();
    service.Plug(0, "Pads"); // now device 0; device 1 is "Keys"
    EXPECT_FALSE(slots->RescanMidiInputs(host.Live.Devices, host.Live.DeviceNames));
    EXPECT_TRUE(slots->IsOpen(1));
    EXPECT_FALSE(slots->IsOpen(0));
    EXPECT_EQ(slots->OpenedDeviceName(1), "Pads");
    ASSERT_FALSE(host.Balloons.empty());
    EXPECT_EQ(host.Balloons.back(), (Balloon{IdsMidiDeviceBack, "Pads", BalloonKind::Information}));
    service.Play(0, {NoteOn(7, 7)});
    Pump();
    EXPECT_EQ(host.SentCommands(), std::vector<std::string>{"AUXMIDI/1/144/7/7"});
    // A rescan does not reopen a lost slot that is no longer selected.
    host.Live.Devices = {};
    service.Unplug(0);
    Pump();
    service.Plug(1, "Pads");
    EXPECT_FALSE(slots->RescanMidiInputs(host.Live.Devices, host.Live.DeviceNames));
    EXPECT_FALSE(slots->IsOpen(1));
}

// Two selected controllers of which one is there at the start and the other appears later, at a
// number that moves the first one or not, with the names of the selected devices stored or
// (a file of an older version) not: no device is ever open twice, and each is heard, from the
// moment it is there, under one slot that never changes.
struct ShiftCase {
    const char* name;
    bool namesStored;
    const char* first;
    unsigned secondAt; // where the second device appears
    int slotOfA, slotOfB;
    // Named in the test's name and in failure reports by its name alone.
    friend void PrintTo(const ShiftCase& c, std::ostream* out) { *out << c.name; }
};

class DeviceShiftTest : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(DeviceShiftTest, NoDeviceIsOpenTwiceAndEachIsHeardUnderItsSlot) {
    const ShiftCase& c = GetParam();
    const std::string first = c.first;
    const std::string second = first == "PedalA" ? "PedalB" : "PedalA";
    FakeMidiInputService service{{first}};
    TestWindow window;
    TestHost host;
    MidiInputSlots slots(service, window, host);
    host.Live.Devices = {true, true, false, false, false};
    if (c.namesStored) {
        host.Live.DeviceNames = {"PedalA", "PedalB", "", "", ""};
    }
    const std::map<std::string, int> slotOf = {{"PedalA", c.slotOfA}, {"PedalB", c.slotOfB}};
    const auto hear = [&](const std::vector<std::string>& devices) {
        std::vector<std::string> expected;
        for (unsigned device = 0; device < devices.size(); ++device) {
            service.Play(device, {NoteOn(static_cast<int>(device) + 1, 9)});
            expected.push_back("AUXMIDI/" + std::to_string(slotOf.at(devices[device])) + "/144/" +
                               std::to_string(device + 1) + "/9");
        }
        service.WaitUntilIdle();
        host.Sent.clear();
        for (const auto& message : window.Take()) {
            slots.DrainMidiQueue(static_cast<int>(message.WParam));
        }
        std::sort(expected.begin(), expected.end());
        auto sent = host.SentCommands();
        std::sort(sent.begin(), sent.end());
        EXPECT_EQ(sent, expected);
        EXPECT_EQ(service.OpenInputCount(), static_cast<int>(devices.size()));
    };

    slots.EnumerateMidiInputs();
    slots.ApplyMidiSelection(host.Live.Devices, host.Live.DeviceNames);
    EXPECT_EQ(slots.OpenedDeviceName(slotOf.at(first)), first);
    hear({first});

    service.Plug(c.secondAt, second);
    EXPECT_FALSE(slots.RescanMidiInputs(host.Live.Devices, host.Live.DeviceNames));
    std::vector<std::string> devices = {first};
    devices.insert(devices.begin() + c.secondAt, second);
    hear(devices);
    EXPECT_EQ(slots.OpenedDeviceName(c.slotOfA), "PedalA");
    EXPECT_EQ(slots.OpenedDeviceName(c.slotOfB), "PedalB");
    // The slots now name their devices, so the next start finds them wherever they are.
    EXPECT_EQ(host.Live.DeviceNames[c.slotOfA], "PedalA");
    EXPECT_EQ(host.Live.DeviceNames[c.slotOfB], "PedalB");
    EXPECT_TRUE(host.Errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Orders, DeviceShiftTest,
    ::testing::Values(ShiftCase{"NamedBFirstThenAMovesIt", true, "PedalB", 0, 0, 1},
                      ShiftCase{"NamedAFirstThenB", true, "PedalA", 1, 0, 1},
                      ShiftCase{"NamedAFirstThenBMovesIt", true, "PedalA", 0, 0, 1},
                      // Without names the device there first takes the first slot.
                      ShiftCase{"UnnamedBFirstThenAMovesIt", false, "PedalB", 0, 1, 0},
                      ShiftCase{"UnnamedAFirstThenB", false, "PedalA", 1, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The settings dialog's rows: an open, lost or awaited slot shows its own device (or none), and
// every other row offers a present device that no slot holds, its own number's first.
TEST_F(SlotsFixture, RowsShowWhatEachSlotHoldsAndOfferOnlyFreeDevices) {
    host.Live.DeviceNames = {"", "Faders", "", "Drums", ""};
    Select({1, 3}); // Faders is device 2, Drums is not there
    EXPECT_TRUE(slots->IsOpen(1));
    EXPECT_TRUE(slots->IsAwaitingDevice(3));
    EXPECT_EQ(slots->ShownDeviceName(0), "Keys");
    EXPECT_EQ(slots->ShownDeviceName(1), "Faders");
    EXPECT_EQ(slots->ShownDeviceName(2), "Pads"); // device 1, which row 1 does not offer
    EXPECT_EQ(slots->ShownDeviceName(3), std::nullopt);
    EXPECT_EQ(slots->OpenedDeviceName(3), "Drums");
    EXPECT_EQ(slots->ShownDeviceName(4), std::nullopt);

    // Ticking the row that offers Pads opens Pads there.
    host.Live.Devices[2] = true;
    host.Live.DeviceNames[2] = "Pads";
    slots->ApplyMidiSelection(host.Live.Devices, host.Live.DeviceNames);
    EXPECT_EQ(slots->OpenedDeviceName(2), "Pads");
    EXPECT_EQ(service.OpenInputCount(), 2);
    EXPECT_EQ(slots->ShownDeviceName(0), "Keys");
}

// When the service's whole MIDI system stops, its inputs are told as one stop, not as devices
// lost one by one; each device that comes back is told as before, and the next stop is told.
TEST_F(SlotsFixture, AStoppedSystemIsToldOnceAndEachReturningDeviceAsBefore) {
    Select({0, 1});
    for (int stop = 0; stop < 2; ++stop) {
        service.SetStopNotice(IdsJackServerStopped);
        service.Unplug(1);
        service.Unplug(0);
        Pump();
        EXPECT_TRUE(slots->IsDeviceLost(0));
        EXPECT_TRUE(slots->IsDeviceLost(1));
        EXPECT_EQ(host.Balloons,
                  (std::vector<Balloon>{{IdsJackServerStopped, "", BalloonKind::Warning}}));
        service.SetStopNotice(0);
        service.Plug(0, "Keys");
        service.Plug(1, "Pads");
        EXPECT_FALSE(slots->RescanMidiInputs(host.Live.Devices, host.Live.DeviceNames));
        EXPECT_EQ(host.Balloons,
                  (std::vector<Balloon>{{IdsJackServerStopped, "", BalloonKind::Warning},
                                        {IdsMidiDeviceBack, "Keys", BalloonKind::Information},
                                        {IdsMidiDeviceBack, "Pads", BalloonKind::Information}}));
        host.Balloons.clear();
    }
}

TEST_F(SlotsFixture, TwinNamesHideEachOthersLossFromTheRescan) {
    service.Plug(3, "Pads"); // devices: Keys, Pads, Faders, Pads
    service.WaitUntilIdle();
    slots->EnumerateMidiInputs();
    Select({1, 3});
    service.Unplug(3);
    window.Take(); // not yet handled when the rescan runs
    service.WaitUntilIdle();
    window.Take();
    EXPECT_FALSE(slots->RescanMidiInputs(host.Live.Devices, host.Live.DeviceNames));
    EXPECT_TRUE(slots->IsOpen(3)); // the other "Pads" is present, so no loss by name
    // The loss rests on the close notice.
    slots->OnMidiInputClosed(3);
    EXPECT_TRUE(slots->IsDeviceLost(3));
}

// Two units of one model have one (cut) name. Whichever of them is pulled out and plugged back
// in, at its own number or the other's, each slot ends with its own unit: no unit is open twice,
// none is left dead, each is heard under its slot once, and "is back" is told once, for the slot
// whose unit came back.
TEST(MidiInputSlotsTwins, TwoUnitsOfOneNameKeepTheirSlotsThroughAReplug) {
    const std::string twin = "Long Pedal Board Name Here 123 X";
    const std::string cut = LimitProductName(twin);
    struct Case {
        const char* name;
        unsigned unplugged; // the device number of the unit pulled out
        unsigned backAt;    // where it comes back
    };
    const Case cases[] = {{"first back at its number", 0, 0},
                          {"first back after the second", 0, 1},
                          {"second back at its number", 1, 1},
                          {"second back before the first", 1, 0}};
    for (const Case& c : cases) {
        FakeMidiInputService service{{twin, twin}};
        TestWindow window;
        TestHost host;
        MidiInputSlots slots(service, window, host);
        slots.EnumerateMidiInputs();
        host.Live.Devices = {true, true, false, false, false};
        slots.ApplyMidiSelection(host.Live.Devices, host.Live.DeviceNames);
        ASSERT_EQ(slots.OpenDeviceNumber(0), 0u) << c.name;
        ASSERT_EQ(slots.OpenDeviceNumber(1), 1u) << c.name;
        const int lostSlot = static_cast<int>(c.unplugged);
        const int keptSlot = 1 - lostSlot;

        const auto pump = [&] {
            service.WaitUntilIdle();
            for (const auto& message : window.Take()) {
                if (message.Message == MsgMidiData) {
                    slots.DrainMidiQueue(static_cast<int>(message.WParam));
                } else if (message.Message == MsgMidiInputClosed) {
                    slots.OnMidiInputClosed(static_cast<int>(message.WParam));
                }
            }
        };
        service.Unplug(c.unplugged);
        pump();
        ASSERT_TRUE(slots.IsDeviceLost(lostSlot)) << c.name;
        // While one unit is away, the other is no free unit of that name for the lost slot.
        EXPECT_FALSE(slots.RescanMidiInputs(host.Live.Devices, host.Live.DeviceNames)) << c.name;
        EXPECT_TRUE(slots.IsDeviceLost(lostSlot)) << c.name;
        EXPECT_EQ(service.OpenInputCount(), 1) << c.name;

        service.Plug(c.backAt, twin);
        service.WaitUntilIdle();
        EXPECT_FALSE(slots.RescanMidiInputs(host.Live.Devices, host.Live.DeviceNames)) << c.name;
        ASSERT_TRUE(slots.IsOpen(lostSlot)) << c.name;
        EXPECT_EQ(slots.OpenDeviceNumber(lostSlot), c.backAt) << c.name;
        EXPECT_EQ(slots.OpenDeviceNumber(keptSlot), 1 - c.backAt) << c.name;
        EXPECT_EQ(service.OpenInputCount(), 2) << c.name;
        EXPECT_EQ(host.Balloons,
                  (std::vector<Balloon>{{IdsMidiDeviceLost, cut, BalloonKind::Warning},
                                        {IdsMidiDeviceBack, cut, BalloonKind::Information}}))
            << c.name;

        // The unit that came back is heard under the slot that lost it, the other under its own.
        service.Play(c.backAt, {NoteOn(1, 1)});
        service.Play(1 - c.backAt, {NoteOn(2, 2)});
        pump();
        auto sent = host.SentCommands();
        std::sort(sent.begin(), sent.end());
        std::vector<std::string> expected = {"AUXMIDI/" + std::to_string(lostSlot) + "/144/1/1",
                                             "AUXMIDI/" + std::to_string(keptSlot) + "/144/2/2"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sent, expected) << c.name;
    }
}

// A slot that waits for one of two units of a name takes the one that no slot holds; the rows
// offer no unit that a slot holds or waits for.
TEST(MidiInputSlotsTwins, AWaitingSlotTakesTheUnitThatNoSlotHolds) {
    FakeMidiInputService service{{"Pads", "Twin", "Twin"}};
    TestWindow window;
    TestHost host;
    MidiInputSlots slots(service, window, host);
    slots.EnumerateMidiInputs();
    host.Live.Devices = {false, false, true, false, false};
    host.Live.DeviceNames = {"", "", "Twin", "", ""};
    slots.ApplyMidiSelection(host.Live.Devices, host.Live.DeviceNames);
    ASSERT_EQ(slots.OpenDeviceNumber(2), 1u);
    // Row 0 offers the pads, row 1 the second twin: the first is held by slot 2.
    EXPECT_EQ(slots.ShownDeviceNumber(0), 0u);
    EXPECT_EQ(slots.ShownDeviceNumber(1), 2u);
    EXPECT_EQ(slots.ShownDeviceNumber(3), std::nullopt);

    host.Live.Devices[4] = true;
    host.Live.DeviceNames[4] = "Twin";
    slots.ApplyMidiSelection(host.Live.Devices, host.Live.DeviceNames);
    EXPECT_EQ(slots.OpenDeviceNumber(4), 2u);
    EXPECT_EQ(slots.OpenDeviceNumber(2), 1u);
    EXPECT_EQ(service.OpenInputCount(), 2);
    EXPECT_EQ(slots.ShownDeviceNumber(1), std::nullopt); // nothing left to offer
}

// A name cut to 31 bytes may end in a blank, which a file of an earlier version lost: the slot
// still finds its device, at the start and when it appears later, and learns the name as it is,
// blank and all. A device whose name is exactly the stored one comes first.
TEST(MidiInputSlotsNames, ANameThatLostItsTrailingBlankStillFindsItsDevice) {
    const std::string cut = LimitProductName("Long Pedal Board Name Here 123 X");
    ASSERT_EQ(cut, "Long Pedal Board Name Here 123 ");
    const std::string kept = "Long Pedal Board Name Here 123";
    for (const bool presentAtStart : {true, false}) {
        FakeMidiInputService service{{"Keys"}};
        if (presentAtStart) {
            service.Plug(0, cut);
        }
        TestWindow window;
        TestHost host;
        MidiInputSlots slots(service, window, host);
        slots.EnumerateMidiInputs();
        host.Live.Devices = {false, false, false, true, false};
        host.Live.DeviceNames = {"", "", "", kept, ""};
        slots.ApplyMidiSelection(host.Live.Devices, host.Live.DeviceNames);
        if (!presentAtStart) {
            EXPECT_TRUE(slots.IsAwaitingDevice(3));
            service.Plug(1, cut);
            service.WaitUntilIdle();
            EXPECT_FALSE(slots.RescanMidiInputs(host.Live.Devices, host.Live.DeviceNames));
        }
        ASSERT_TRUE(slots.IsOpen(3)) << presentAtStart;
        EXPECT_EQ(slots.OpenedDeviceName(3), cut);
        EXPECT_EQ(host.Live.DeviceNames[3], cut);
        EXPECT_TRUE(host.Errors.empty());
    }
    FakeMidiInputService service{{"Pad ", "Pad"}};
    TestWindow window;
    TestHost host;
    MidiInputSlots slots(service, window, host);
    slots.EnumerateMidiInputs();
    host.Live.Devices = {true, false, false, false, false};
    host.Live.DeviceNames = {"Pad", "", "", "", ""};
    slots.ApplyMidiSelection(host.Live.Devices, host.Live.DeviceNames);
    EXPECT_EQ(slots.OpenDeviceNumber(0), 1u);
}

// A service of one device whose callback the test makes itself, on a thread of its own, as
// fast as a driver could: nothing of a service's own comes between the messages.
class DirectService final : public MidiInputService {
public:
    unsigned DeviceCount() override { return 1; }
    MidiResult DeviceName(unsigned device, std::string& name) override {
        name = "Keys";
        return device == 0 ? MidiResult::Ok : MidiResult::BadDeviceId;
    }
    MidiResult Open(MidiInHandle* handle, unsigned, MidiInProc callback, void* data) override {
        *handle = reinterpret_cast<MidiInHandle>(&proc);
        proc = callback;
        instance = data;
        return MidiResult::Ok;
    }
    std::optional<unsigned> DeviceNumberOf(MidiInHandle) override { return 0; }
    MidiResult Start(MidiInHandle) override { return MidiResult::Ok; }
    MidiResult Stop(MidiInHandle) override { return MidiResult::Ok; }
    MidiResult Reset(MidiInHandle) override { return MidiResult::Ok; }
    MidiResult Close(MidiInHandle) override { return MidiResult::Ok; }
    void SetDeviceChangeListener(MidiDeviceChangeListener*) override {}

    void Deliver(std::uint32_t message, std::uint32_t time) {
        proc(reinterpret_cast<MidiInHandle>(&proc), MimData, instance, message, time);
    }

    MidiInProc proc = nullptr;
    void* instance = nullptr;
};

// DrainMidiQueue meets the driver's thread: a message stored while a drain runs is taken by
// that drain or brings a notice of its own, never neither. The driver plays short bursts and
// waits until each is forwarded, so a message left in the queue without a notice on its way
// stops the run; that is seen once nothing moves for a while. At most one notice waits at a
// time, and the events are forwarded in order.
TEST(MidiDrainNotice, DrainMidiQueueLeavesNoMessageWithoutANotice) {
    class CountingWindow final : public MessagePoster {
    public:
        std::atomic<int> notices{0};
        bool Post(unsigned message, std::uintptr_t, std::intptr_t) noexcept override {
            notices.fetch_add(message == MsgMidiData ? 1 : 0);
            return true;
        }
    } window;
    // A link library as cheap as the raw queue's: it counts what is sent and keeps only whether
    // the data bytes come in order.
    class CountingLink final : public LinkLibrary,
                               public SettingsDialogPost,
                               public ActivitySignal {
    public:
        std::atomic<std::uint32_t> forwarded{0};
        bool inOrder = true;
        std::string Init(WindowHandle, unsigned, const std::string&, unsigned) override {
            return {};
        }
        void Close() override {}
        void Send(const std::string& text) override {
            const auto key = text.find("/144/");
            inOrder = inOrder && key != std::string::npos &&
                      std::stoul(text.substr(key + 5)) == (forwarded.load() & 0x7F);
            forwarded.fetch_add(1);
        }
        std::string RouteProblem() override { return {}; }
        void PostToSettingsDialog(unsigned, std::uintptr_t, std::intptr_t) override {}
        void SignalActivity() override {}
    };
    class CountingHost final : public TestHost {
    public:
        CountingLink counting;
        EventRecord record;
        CommandForwarder forwarder{counting, record, counting, counting};
        std::atomic<std::uint32_t>& forwarded = counting.forwarded;
        CommandForwarder& Forwarder() override { return forwarder; }
        Settings& LiveSettings() override { return forwarder.LiveSettings(); }
    } host;
    DirectService service;
    MidiInputSlots slots(service, window, host);
    slots.EnumerateMidiInputs();
    Settings& live = host.LiveSettings();
    live.Devices = {true, false, false, false, false};
    slots.ApplyMidiSelection(live.Devices, live.DeviceNames);
    ASSERT_TRUE(slots.IsOpen(0));

    constexpr std::uint32_t Bursts = 20000;
    std::uint32_t total = 0;
    for (std::uint32_t burst = 0; burst < Bursts; ++burst) {
        total += burst % 3 + 1;
    }
    // The run is stuck once nothing was forwarded for a while.
    test::RaceWait wait([&] { return host.forwarded.load(); });
    // Within a burst each message follows the one before after a pause that differs from burst
    // to burst, so that over the run the last one meets every step of the drain that is running.
    std::thread driver([&] {
        std::uint32_t sent = 0;
        for (std::uint32_t burst = 0; burst < Bursts && !wait.Stuck(); ++burst) {
            for (std::uint32_t i = 0; i <= burst % 3; ++i, ++sent) {
                std::atomic<std::uint32_t> spin{0};
                while (i > 0 && spin.fetch_add(1, std::memory_order_relaxed) < sent * 37 % 512) {
                }
                service.Deliver(0x90 | ((sent & 0x7F) << 8) | (1u << 16), sent);
            }
            wait.Until([&] { return host.forwarded.load() == sent; });
        }
    });
    int handled = 0;
    bool oneNoticeAtATime = true;
    while (host.forwarded.load() < total && !wait.Stuck()) {
        wait.Until(
            [&] { return window.notices.load() != handled || host.forwarded.load() == total; });
        if (window.notices.load() == handled) {
            continue;
        }
        oneNoticeAtATime = oneNoticeAtATime && window.notices.load() == handled + 1;
        ++handled;
        slots.DrainMidiQueue(0);
    }
    driver.join();
    EXPECT_EQ(host.forwarded.load(), total) << "messages were left without a notice";
    EXPECT_TRUE(host.counting.inOrder);
    EXPECT_TRUE(oneNoticeAtATime);
}

// Forwarding may run a nested message loop; entries are forwarded once each, in order, and a
// slot closed inside it stops the outer drain.
TEST_F(SlotsFixture, NestedDrainsAndClosesDuringForwarding) {
    Select({0, 1});
    service.Play(0, {NoteOn(1, 1), NoteOn(2, 1), NoteOn(3, 1)});
    service.Play(1, {NoteOn(4, 1), NoteOn(5, 1)});
    service.WaitUntilIdle();
    host.Link.DuringSend = [this] {
        slots->DrainMidiQueue(0);
        host.Link.DuringSend = [this] { slots->CloseMidiInput(1); };
        slots->DrainMidiQueue(1);
    };
    Pump();
    EXPECT_EQ(host.SentCommands(),
              (std::vector<std::string>{"AUXMIDI/0/144/1/1", "AUXMIDI/0/144/2/1",
                                        "AUXMIDI/0/144/3/1", "AUXMIDI/1/144/4/1"}));
    EXPECT_FALSE(slots->IsOpen(1));
}

} // namespace
} // namespace nkmidi
