// MIDI controllers that vanish and come back, end to end: a JACK server with the dummy driver,
// a controller client whose MIDI output ports come and go, the program's MIDI input slots over
// the JACK service, and a real main window whose rescan timer the test lets expire itself.
#include "HotplugHub.h"
#include "JackServerSuite.h"

#include "app/linux/LinuxMidiParts.h"
#include "midi/MidiDeviceNames.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <numeric>
#include <regex>
#include <thread>

namespace nkmidi {
namespace {

// The ports sort by name, so "a_pads" is device 0 and "b_keys" device 1 while both exist; when
// a_pads is gone, b_keys is device 0.
constexpr const char* kPads = "a_pads";
constexpr const char* kKeys = "b_keys";
// An input port, so no device: what is sent to it marks the passing of process cycles.
constexpr const char* kClock = "z_clock";

std::string Remote(const std::string& command) {
    return "REMOTE: \"MIDI\" \"RUN1\" \"" + command + "\" 1";
}

class JackHotplugTest : public test::JackControllerSuite {
protected:
    void SetUp() override {
        JackControllerSuite::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(controller.AddPort(kClock, true));
        setenv("NKMIDI_MIDI_API", "jack", 1);
    }

    // The main window with the program's MIDI inputs, the selected slots saved first.
    void Build(const DeviceSlotFlags& selected) {
        Settings settings = test::HotplugHub::ValidSettings();
        settings.Devices = selected;
        SaveSettings(window.ini.Ini(), settings);
        window.Build([this](CnkMidiDlg& hub) {
            auto made = std::make_shared<LinuxMidiParts>(hub);
            midi = made.get();
            return std::shared_ptr<MidiDevices>(made, &made->Slots);
        });
    }

    int DeviceChanges() { return window.received[WmDeviceChange]; }
    // Makes the change and waits until the service has announced it to the main window.
    void ChangePorts(const std::function<void()>& change) {
        const int before = DeviceChanges();
        change();
        ASSERT_TRUE(test::DispatchUntil([&] { return DeviceChanges() > before; }));
    }
    void Play(const char* port, std::vector<unsigned char> bytes) {
        controller.Send(port, std::move(bytes));
    }
    // Returns once a whole process cycle has passed since everything played so far was read:
    // the server runs cycles one after another, and the clock's message is written in a later
    // one.
    void PassCycle() {
        controller.Send(kClock, {0xF8});
        ASSERT_TRUE(controller.WaitUntilSent());
    }
    // The port is connected exactly once, as the server tells its client: the news of a
    // connection reaches the port's client a moment after it was made.
    bool ConnectedOnce(const char* port) {
        for (int attempt = 0; attempt < 400; ++attempt) {
            const int connections = controller.Connections(port);
            if (connections > 1) {
                return false;
            }
            if (connections == 1) {
                PassCycle();
                return controller.Connections(port) == 1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // The first cycles of a new connection may lose or repeat what is played in them: a probe
    // (control change 127 to 127) is played until one is forwarded, and once a further cycle
    // has passed every forwarded probe is forgotten.
    void WaitUntilHeard(const char* port) {
        const auto isProbe = [](const std::string& call) {
            return call.find("/176/127/127\"") != std::string::npos;
        };
        const auto heard = [&] {
            return std::any_of(window.network.calls.begin(), window.network.calls.end(), isProbe);
        };
        for (int attempt = 0; attempt < 100 && !heard(); ++attempt) {
            Play(port, {0xB0, 127, 127});
            ASSERT_TRUE(controller.WaitUntilSent());
            PassCycle();
            nkmsg::DispatchPending();
        }
        ASSERT_TRUE(heard()) << port << " is not heard";
        PassCycle();
        nkmsg::DispatchPending();
        std::erase_if(window.network.calls, isProbe);
    }
    // Waits until the controller has played everything and that many messages were sent.
    void WaitUntilSent(std::size_t count) {
        ASSERT_TRUE(controller.WaitUntilSent());
        ASSERT_TRUE(test::DispatchUntil([&] { return window.Sent().size() >= count; }))
            << window.Sent().size() << " of " << count;
    }

    // The pads, lost after note 60, are open again, announced once, and heard playing note 62;
    // the two notes are what was sent.
    void PadsAreBackAndHeard() {
        ASSERT_TRUE(midi->Slots.IsOpen(0));
        EXPECT_EQ(window.BalloonCount(IdsMidiDeviceBack, kPadsName), 1);
        HearNoteOfPads(62, 90, 2);
    }
    static std::vector<std::string> NotesBeforeAndAfter() {
        return {Remote("AUXMIDI/0/144/60/100"), Remote("AUXMIDI/0/144/62/90")};
    }
    // The server ends; the controller's clients go with it, and the main window has heard it.
    void ServerStops() {
        const int before = DeviceChanges();
        server_->Stop();
        controller.Release();
        ASSERT_TRUE(test::DispatchUntil([&] { return DeviceChanges() > before; }));
    }
    // The server starts again under its name; the service finds the server by itself and
    // announces a device change, and only then does the controller rejoin it (JackTestServer's
    // Launch tells why).
    void ServerRestarts() {
        const int before = DeviceChanges();
        ASSERT_TRUE(server_->Launch());
        ASSERT_TRUE(test::DispatchUntil([&] { return DeviceChanges() > before; }));
        ASSERT_TRUE(controller.Rejoin());
    }
    // The server restarts, and the rescan that the service's device change asked for runs.
    void ServerReturns() {
        ServerRestarts();
        ASSERT_TRUE(test::DispatchUntil([&] { return window.RescanPending(); }));
        window.FireRescanTimer();
    }
    // The pads are pulled out, and the main window has marked their slot 0 lost.
    void LosePads() {
        ChangePorts([&] { ASSERT_TRUE(controller.RemovePort(kPads)); });
        ASSERT_TRUE(test::DispatchUntil([&] { return midi->Slots.IsDeviceLost(0); }));
    }
    // The pads, open in slot 0, are heard playing the note; that many messages were sent.
    void HearNoteOfPads(unsigned char key, unsigned char velocity, std::size_t sent) {
        ASSERT_TRUE(midi->Slots.IsOpen(0));
        WaitUntilHeard(kPads);
        Play(kPads, {0x90, key, velocity});
        WaitUntilSent(sent);
    }

    const std::string kPadsName = controller.FullName(kPads);
    const std::string kKeysName = controller.FullName(kKeys);
    test::HotplugHub window;
    LinuxMidiParts* midi = nullptr;
};

TEST_F(JackHotplugTest, AControllerBackAtItsNumberIsReopenedSilentlyAndSendsAgain) {
    ASSERT_TRUE(controller.AddPort(kPads));
    Build({true, false, false, false, false});
    window.Run([&] {
        HearNoteOfPads(60, 100, 1);

        LosePads();
        EXPECT_EQ(window.BalloonCount(IdsMidiDeviceLost, kPadsName), 1);
        window.FireRescanTimer(); // finds it gone; it is lost already
        EXPECT_EQ(window.BalloonCount(IdsMidiDeviceLost, kPadsName), 1);
        EXPECT_FALSE(window.RescanPending());

        ChangePorts([&] { ASSERT_TRUE(controller.AddPort(kPads)); });
        EXPECT_EQ(window.target.timers.at(TimerRescan), 1000u);
        EXPECT_EQ(window.BalloonCount(IdsMidiDeviceBack, kPadsName), 0); // not before the rescan
        window.FireRescanTimer();
        EXPECT_TRUE(midi->Slots.IsOpen(0));
        EXPECT_EQ(window.BalloonCount(IdsMidiDeviceBack, kPadsName), 1);
        EXPECT_FALSE(window.RescanPending());

        HearNoteOfPads(62, 90, 2);
    });
    EXPECT_EQ(window.Sent(), (std::vector<std::string>{Remote("AUXMIDI/0/144/60/100"),
                                                       Remote("AUXMIDI/0/144/62/90")}));
    EXPECT_EQ(window.Balloons().size(), 2u);
    EXPECT_TRUE(window.boxes.shown.empty()); // the reopen is silent
}

// The JACK server goes away and comes back under the same name: the service hears the server's
// shutdown (one notice that names the server, no balloon 126), waits for it without being
// asked, and once it answers again the normal rescan brings the controller back with balloon
// 127, and it is heard again.
TEST_F(JackHotplugTest, AfterTheServerRestartsTheControllerIsReopenedAndSendsAgain) {
    ASSERT_TRUE(controller.AddPort(kPads));
    Build({true, false, false, false, false});
    window.Run([&] {
        HearNoteOfPads(60, 100, 1);

        ServerStops();
        ASSERT_TRUE(test::DispatchUntil([&] { return midi->Slots.IsDeviceLost(0); }));
        EXPECT_EQ(window.BalloonCount(IdsJackServerStopped, ""), 1);
        EXPECT_EQ(window.BalloonCount(IdsMidiDeviceLost, kPadsName), 0);
        window.FireRescanTimer(); // no server: nothing to reopen, nothing to retry
        EXPECT_FALSE(window.RescanPending());

        ServerReturns();
        if (!midi->Slots.IsOpen(0)) {
            // The server was back before the controller's port: its registration is announced.
            ASSERT_TRUE(test::DispatchUntil([&] { return window.RescanPending(); }));
            window.FireRescanTimer();
        }
        PadsAreBackAndHeard();
    });
    EXPECT_EQ(window.Sent(), NotesBeforeAndAfter());
    EXPECT_TRUE(window.boxes.shown.empty());
}

// The controller is unplugged first, then the server stops and starts again, and only then
// does the controller come back: the service notices the new server although no input was open
// when the old one went, and the controller is reopened and heard.
TEST_F(JackHotplugTest, AControllerUnpluggedAcrossAServerRestartIsReopenedWhenItReturns) {
    ASSERT_TRUE(controller.AddPort(kPads));
    Build({true, false, false, false, false});
    window.Run([&] {
        HearNoteOfPads(60, 100, 1);
        LosePads();
        window.FireRescanTimer();

        ServerStops();
        ServerReturns();

        ChangePorts([&] { ASSERT_TRUE(controller.AddPort(kPads)); });
        window.FireRescanTimer();
        PadsAreBackAndHeard();
    });
    EXPECT_EQ(window.Sent(), NotesBeforeAndAfter());
}

// A controller that plays in the very first cycle in which it is connected is heard: at the
// first open, and after each of twelve server restarts, when it is reopened. JACK takes a new
// connection into its graph at a later cycle, on a busy machine not the next one, so each
// connection is waited for until its note has come (or a hang is plain); two more cycles show
// whether any more came.
TEST_F(JackHotplugTest, TheFirstEventOfEveryConnectionIsForwarded) {
    constexpr int kRestarts = 12;
    ASSERT_TRUE(controller.AddPort(kPads));
    controller.PlayOnConnect(kPads, {{0x90, 60, 100}});
    Build({true, false, false, false, false});
    std::vector<std::size_t> heard; // the notes forwarded after each connection
    window.Run([&] {
        // The notes of the latest connection.
        const auto heardAfterCycles = [&] {
            const std::size_t before = std::accumulate(heard.begin(), heard.end(), 0u);
            test::DispatchUntil([&] { return window.Sent().size() > before; });
            PassCycle();
            PassCycle();
            nkmsg::DispatchPending();
            return window.Sent().size() - before;
        };
        ASSERT_TRUE(midi->Slots.IsOpen(0));
        heard.push_back(heardAfterCycles());
        for (int restart = 0; restart < kRestarts; ++restart) {
            ServerStops();
            ASSERT_TRUE(test::DispatchUntil([&] { return midi->Slots.IsDeviceLost(0); }));
            ServerRestarts();
            for (int rescan = 0; rescan < 3 && !midi->Slots.IsOpen(0); ++rescan) {
                ASSERT_TRUE(test::DispatchUntil([&] { return window.RescanPending(); }));
                window.FireRescanTimer();
            }
            ASSERT_TRUE(midi->Slots.IsOpen(0));
            heard.push_back(heardAfterCycles());
        }
    });
    std::string perConnection;
    for (const auto count : heard) {
        perConnection += std::to_string(count);
    }
    std::printf("first events heard per connection (first open, then each restart): %s\n",
                perConnection.c_str());
    EXPECT_EQ(heard, std::vector<std::size_t>(kRestarts + 1, 1));
    EXPECT_EQ(window.Sent(),
              std::vector<std::string>(kRestarts + 1, Remote("AUXMIDI/0/144/60/100")));
}

// A controller that comes back at another number is recognised by its name: it is reopened in
// its own slot and announced, and its events keep the slot's number.
TEST_F(JackHotplugTest, AControllerBackAtAnotherNumberIsReopenedInItsSlotAndAnnounced) {
    ASSERT_TRUE(controller.AddPort(kKeys));
    Build({true, false, false, false, false});
    window.Run([&] {
        ASSERT_TRUE(midi->Slots.IsOpen(0));
        ChangePorts([&] { ASSERT_TRUE(controller.RemovePort(kKeys)); });
        ASSERT_TRUE(test::DispatchUntil([&] { return midi->Slots.IsDeviceLost(0); }));
        window.FireRescanTimer();

        // Another controller takes number 0; the lost one comes back as number 1.
        ChangePorts([&] { ASSERT_TRUE(controller.AddPort(kPads)); });
        ChangePorts([&] { ASSERT_TRUE(controller.AddPort(kKeys)); });
        window.FireRescanTimer();
        EXPECT_EQ(midi->Slots.MidiDeviceName(0), kPadsName);
        EXPECT_EQ(midi->Slots.MidiDeviceName(1), kKeysName);
        ASSERT_TRUE(midi->Slots.IsOpen(0));
        EXPECT_EQ(midi->Slots.OpenedDeviceName(0), kKeysName);
        EXPECT_FALSE(midi->Slots.IsOpen(1));
        EXPECT_FALSE(window.RescanPending());
        EXPECT_TRUE(ConnectedOnce(kKeys));
        EXPECT_EQ(controller.Connections(kPads), 0);

        // The keys are heard as slot 0; the pads, selected in no slot, are not.
        WaitUntilHeard(kKeys);
        Play(kPads, {0x90, 1, 1});
        Play(kKeys, {0x90, 2, 2});
        WaitUntilSent(1);
        PassCycle();
        nkmsg::DispatchPending();
    });
    EXPECT_EQ(window.BalloonCount(IdsMidiDeviceLost, kKeysName), 1);
    EXPECT_EQ(window.BalloonCount(IdsMidiDeviceBack, kKeysName), 1);
    EXPECT_EQ(window.Sent(), std::vector<std::string>{Remote("AUXMIDI/0/144/2/2")});
    EXPECT_TRUE(window.boxes.shown.empty());
}

// Two units of one model whose names differ only beyond the 31 bytes of a product name, in
// slots 0 and 1: the first is pulled out and plugged back in. It is reopened in its own slot,
// no unit is connected twice, each is heard once under its own slot, and "is back" is told once.
TEST_F(JackHotplugTest, TwoUnitsOfOneNameKeepTheirSlotsThroughAReplug) {
    constexpr const char* kFirst = "twin_pedalboard_number_A";
    constexpr const char* kSecond = "twin_pedalboard_number_B";
    const std::string cut = LimitProductName(controller.FullName(kFirst));
    ASSERT_EQ(cut, LimitProductName(controller.FullName(kSecond)));
    ASSERT_TRUE(controller.AddPort(kFirst));
    ASSERT_TRUE(controller.AddPort(kSecond));
    Build({true, true, false, false, false});
    window.Run([&] {
        ASSERT_TRUE(midi->Slots.IsOpen(0));
        ASSERT_TRUE(midi->Slots.IsOpen(1));
        ChangePorts([&] { ASSERT_TRUE(controller.RemovePort(kFirst)); });
        ASSERT_TRUE(test::DispatchUntil([&] { return midi->Slots.IsDeviceLost(0); }));
        window.FireRescanTimer();
        EXPECT_TRUE(midi->Slots.IsDeviceLost(0)); // the other unit is no unit of slot 0's

        ChangePorts([&] { ASSERT_TRUE(controller.AddPort(kFirst)); });
        window.FireRescanTimer();
        ASSERT_TRUE(midi->Slots.IsOpen(0));
        ASSERT_TRUE(midi->Slots.IsOpen(1));
        EXPECT_EQ(midi->Slots.OpenDeviceNumber(0), 0u);
        EXPECT_EQ(midi->Slots.OpenDeviceNumber(1), 1u);
        EXPECT_TRUE(ConnectedOnce(kFirst));
        EXPECT_TRUE(ConnectedOnce(kSecond));
        WaitUntilHeard(kFirst);
        WaitUntilHeard(kSecond);
        Play(kFirst, {0x90, 1, 1});
        Play(kSecond, {0x90, 2, 2});
        WaitUntilSent(2);
        PassCycle();
        nkmsg::DispatchPending();
    });
    auto sent = window.Sent();
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent,
              (std::vector<std::string>{Remote("AUXMIDI/0/144/1/1"), Remote("AUXMIDI/1/144/2/2")}));
    EXPECT_EQ(window.BalloonCount(IdsMidiDeviceLost, cut), 1);
    EXPECT_EQ(window.BalloonCount(IdsMidiDeviceBack, cut), 1);
    EXPECT_EQ(window.Balloons().size(), 2u);
    EXPECT_TRUE(window.boxes.shown.empty());
}

// Two selected controllers, slots 0 and 1, of which one is there at the start and the other
// appears later; JACK numbers them by name, so PedalA appearing moves PedalB from number 0 to 1.
// With the names of the selected devices stored, or without them (a file of an older version):
// no controller is ever connected twice, and each is heard, from the moment it is there, under
// one slot.
struct ShiftCase {
    const char* name;
    bool namesStored;
    const char* first;
    const char* second;
    int slotOfA, slotOfB;
    // Named in the test's name and in failure reports by its name alone.
    friend void PrintTo(const ShiftCase& c, std::ostream* out) { *out << c.name; }
};

class JackDeviceShiftTest : public JackHotplugTest,
                            public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(JackDeviceShiftTest, NoControllerIsOpenTwiceAndEachIsHeardUnderItsSlot) {
    const ShiftCase& c = GetParam();
    const std::map<std::string, int> slotOf = {{"PedalA", c.slotOfA}, {"PedalB", c.slotOfB}};
    ASSERT_TRUE(controller.AddPort(c.first));
    Settings settings = test::HotplugHub::ValidSettings();
    settings.Devices = {true, true, false, false, false};
    if (c.namesStored) {
        settings.DeviceNames = {controller.FullName("PedalA"), controller.FullName("PedalB"), "",
                                "", ""};
    }
    SaveSettings(window.ini.Ini(), settings);
    window.Build([this](CnkMidiDlg& hub) {
        auto made = std::make_shared<LinuxMidiParts>(hub);
        midi = made.get();
        return std::shared_ptr<MidiDevices>(made, &made->Slots);
    });
    const auto note = [&](const char* port, int key) {
        return Remote("AUXMIDI/" + std::to_string(slotOf.at(port)) + "/144/" + std::to_string(key) +
                      "/1");
    };
    window.Run([&] {
        ASSERT_TRUE(midi->Slots.IsOpen(slotOf.at(c.first)));
        EXPECT_TRUE(ConnectedOnce(c.first));
        WaitUntilHeard(c.first);
        Play(c.first, {0x90, 1, 1});
        WaitUntilSent(1);

        ChangePorts([&] { ASSERT_TRUE(controller.AddPort(c.second)); });
        window.FireRescanTimer();
        ASSERT_TRUE(midi->Slots.IsOpen(slotOf.at(c.second)));
        EXPECT_TRUE(ConnectedOnce(c.second));
        EXPECT_TRUE(ConnectedOnce(c.first));
        WaitUntilHeard(c.second);
        Play(c.first, {0x90, 2, 1});
        Play(c.second, {0x90, 3, 1});
        WaitUntilSent(3);
        PassCycle();
        nkmsg::DispatchPending();
    });
    auto sent = window.Sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], note(c.first, 1));
    std::sort(sent.begin() + 1, sent.end());
    std::vector<std::string> expected = {note(c.first, 2), note(c.second, 3)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(std::vector<std::string>(sent.begin() + 1, sent.end()), expected);
    EXPECT_EQ(window.BalloonCount(IdsMidiDeviceBack, controller.FullName(c.second)), 1);
    EXPECT_EQ(window.BalloonCount(IdsMidiDeviceBack, controller.FullName(c.first)), 0);
    EXPECT_TRUE(window.boxes.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Orders, JackDeviceShiftTest,
    ::testing::Values(ShiftCase{"NamedBFirstThenAMovesIt", true, "PedalB", "PedalA", 0, 1},
                      ShiftCase{"NamedAFirstThenB", true, "PedalA", "PedalB", 0, 1},
                      // Without names the controller there first takes slot 0.
                      ShiftCase{"UnnamedBFirstThenAMovesIt", false, "PedalB", "PedalA", 1, 0},
                      ShiftCase{"UnnamedAFirstThenB", false, "PedalA", "PedalB", 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The command text's device and data bytes.
struct SentEvent {
    int device, status, data1, data2;
};
std::vector<SentEvent> ParseSent(const std::vector<std::string>& sent) {
    static const std::regex form(
        R"re(REMOTE: "MIDI" "RUN1" "AUXMIDI/(\d+)/(\d+)/(\d+)/(\d+)" 1)re");
    std::vector<SentEvent> events;
    for (const auto& message : sent) {
        std::smatch m;
        EXPECT_TRUE(std::regex_match(message, m, form)) << message;
        events.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])});
    }
    return events;
}

// 200 cycles of a controller pulled out and plugged in while another one keeps playing: each
// cycle gives one balloon each way, and every event keeps its own device's number, although
// the device numbers of the service shift while the first controller is away. The pads play
// on channel 1 (status 144), the keys on channel 2 (status 145); data byte 1 counts the cycle.
TEST_F(JackHotplugTest, ChurnOfTwoHundredUnplugsKeepsBalloonsAndDevicesStraight) {
    constexpr int kCycles = 200;
    ASSERT_TRUE(controller.AddPort(kPads));
    ASSERT_TRUE(controller.AddPort(kKeys));
    Build({true, true, false, false, false});
    std::size_t played = 0;
    const auto start = std::chrono::steady_clock::now();
    window.Run([&] {
        ASSERT_TRUE(midi->Slots.IsOpen(0));
        ASSERT_TRUE(midi->Slots.IsOpen(1));
        WaitUntilHeard(kPads);
        WaitUntilHeard(kKeys);
        for (int cycle = 0; cycle < kCycles; ++cycle) {
            const auto count = static_cast<unsigned char>(cycle % 128);
            Play(kPads, {0x90, count, 1});
            Play(kKeys, {0x91, count, 1});
            Play(kPads, {0x90, count, 2});
            played += 3;
            ASSERT_TRUE(test::DispatchUntil([&] { return window.Sent().size() >= played; }));

            ChangePorts([&] { ASSERT_TRUE(controller.RemovePort(kPads)); });
            ASSERT_TRUE(test::DispatchUntil([&] { return midi->Slots.IsDeviceLost(0); }));
            ASSERT_EQ(window.BalloonCount(IdsMidiDeviceLost, kPadsName), cycle + 1);
            // While the pads are away the keys are device 0 of the service, but still slot 1;
            // this event may arrive at any point of the rescans below.
            Play(kKeys, {0x91, count, 3});
            played += 1;
            window.FireRescanTimer();
            ASSERT_TRUE(midi->Slots.IsOpen(1));

            ChangePorts([&] { ASSERT_TRUE(controller.AddPort(kPads)); });
            window.FireRescanTimer();
            ASSERT_TRUE(midi->Slots.IsOpen(0));
            ASSERT_EQ(window.BalloonCount(IdsMidiDeviceBack, kPadsName), cycle + 1);
            ASSERT_FALSE(window.RescanPending());
            WaitUntilHeard(kPads);
        }
        ASSERT_TRUE(test::DispatchUntil([&] { return window.Sent().size() >= played; }));
        PassCycle(); // nothing more arrives
        nkmsg::DispatchPending();
    });
    const auto seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // Each controller's events arrive once each, in the order played, with its own slot.
    const auto events = ParseSent(window.Sent());
    EXPECT_EQ(events.size(), played);
    std::map<int, std::vector<std::pair<int, int>>> byStatus, expected;
    for (const auto& event : events) {
        EXPECT_EQ(event.device, event.status == 144 ? 0 : 1) << event.status;
        byStatus[event.status].push_back({event.data1, event.data2});
    }
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        expected[144].insert(expected[144].end(), {{cycle % 128, 1}, {cycle % 128, 2}});
        expected[145].insert(expected[145].end(), {{cycle % 128, 1}, {cycle % 128, 3}});
    }
    EXPECT_EQ(byStatus, expected);
    EXPECT_EQ(window.BalloonCount(IdsMidiDeviceLost, kPadsName), kCycles);
    EXPECT_EQ(window.BalloonCount(IdsMidiDeviceBack, kPadsName), kCycles);
    EXPECT_EQ(window.Balloons().size(), 2u * kCycles);
    EXPECT_TRUE(window.boxes.shown.empty());
    RecordProperty("cycles", kCycles);
    RecordProperty("events_played", static_cast<int>(played));
    RecordProperty("events_sent", static_cast<int>(events.size()));
    std::printf("churn: %d cycles, %zu events played, %zu sent, %.1f s\n", kCycles, played,
                events.size(), seconds);
}

} // namespace
} // namespace nkmidi
