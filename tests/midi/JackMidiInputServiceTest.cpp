// The JACK service against a real JACK server with the dummy driver: port listing, the short
// messages that reach the callback, close notices and device changes.
#include "midi/linux/JackMidiInputService.h"
#include "InputRecorder.h"
#include "JackServerSuite.h"
#include "MidiTestHost.h"
#include "base/WindowMessages.h"
#include "midi/MidiInputSlots.h"
#include "midi/linux/AlsaMidiInputService.h"
#include "midi/linux/MidiInputServiceFactory.h"
#include "res/Strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace nkmidi {
namespace {

using namespace std::chrono_literals;
using test::DeviceChanges;
using test::JackController;
using test::Recorder;

// Runs each (when given) every few milliseconds until done() holds; false when it still does
// not after a guard time that only a hang reaches, also under the sanitizers.
bool PollUntil(const std::function<bool()>& done, const std::function<void()>& each = {}) {
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (true) {
        if (each) {
            each();
        }
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
}

// Opens the device for the recorder and starts it.
void OpenStarted(MidiInputService& service, Recorder& recorder, unsigned device) {
    ASSERT_EQ(service.Open(&recorder.handle, device, Recorder::Proc, &recorder), MidiResult::Ok);
    ASSERT_EQ(service.Start(recorder.handle), MidiResult::Ok);
}

class JackServiceTest : public test::JackControllerSuite {};

TEST_F(JackServiceTest, DevicesAreOtherClientsMidiOutputsSortedByName) {
    ASSERT_TRUE(controller.AddPort("zeta"));
    ASSERT_TRUE(controller.AddPort("alpha"));
    ASSERT_TRUE(controller.AddPort("listen", true));
    ASSERT_TRUE(controller.AddAudioOutput("audio"));
    JackMidiInputService service;
    ASSERT_EQ(service.DeviceCount(), 2u);
    std::string name;
    EXPECT_EQ(service.DeviceName(0, name), MidiResult::Ok);
    EXPECT_EQ(name, controller.FullName("alpha"));
    EXPECT_EQ(service.DeviceName(1, name), MidiResult::Ok);
    EXPECT_EQ(name, controller.FullName("zeta"));
    EXPECT_EQ(service.DeviceName(2, name), MidiResult::BadDeviceId);

    // Its own input ports are never listed.
    Recorder recorder;
    ASSERT_EQ(service.Open(&recorder.handle, 0, Recorder::Proc, &recorder), MidiResult::Ok);
    EXPECT_EQ(service.DeviceCount(), 2u);
    service.Close(recorder.handle);
}

TEST_F(JackServiceTest, TheCallbackGetsTheExactShortMessagesInOrder) {
    ASSERT_TRUE(controller.AddPort("keys"));
    ASSERT_TRUE(controller.AddPort("later"));
    JackMidiInputService service;
    Recorder recorder;
    ASSERT_EQ(service.Open(&recorder.handle, 0, Recorder::Proc, &recorder), MidiResult::Ok);
    // Nothing arrives before Start. A message of a later cycle shows that the cycle which
    // carried it is over.
    controller.Send("keys", {0x90, 1, 1});
    ASSERT_TRUE(controller.WaitUntilSent());
    controller.Send("later", {0x90, 2, 2});
    ASSERT_TRUE(controller.WaitUntilSent());
    ASSERT_EQ(service.Start(recorder.handle), MidiResult::Ok);
    // JACK takes a new connection into its graph at a later cycle, on a busy machine not the
    // next one, and what is played before then goes nowhere: a probe played until it is heard
    // shows the connection in use. The probes are left out below.
    const Recorder::Call probe{MimData, 0x0077B0};
    const auto withoutProbes = [&] {
        auto calls = recorder.Calls();
        std::erase(calls, probe);
        return calls;
    };
    for (int tries = 0; tries < 2000 && recorder.Calls().empty(); ++tries) {
        controller.Send("keys", {0xB0, 0x77, 0x00});
        ASSERT_TRUE(controller.WaitUntilSent());
    }
    ASSERT_FALSE(recorder.Calls().empty());

    const std::vector<std::vector<unsigned char>> played = {
        {0x90, 60, 100},    {0x80, 60, 64}, {0xA1, 60, 30},
        {0xB2, 7, 0},       {0xC3, 5},      {0xD4, 99},
        {0xE5, 0x00, 0x40}, {0xF8},         {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7},
        {0x9F, 61, 0},
    };
    for (const auto& bytes : played) {
        controller.Send("keys", bytes);
    }
    const std::vector<Recorder::Call> expected = {
        {MimData, 0x643C90}, {MimData, 0x403C80}, {MimData, 0x1E3CA1},
        {MimData, 0x0007B2}, {MimData, 0x0005C3}, {MimData, 0x0063D4},
        {MimData, 0x4000E5}, {MimData, 0x0000F8}, {MimData, 0x003D9F},
    };
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (withoutProbes().size() < expected.size() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(withoutProbes(), expected);

    // After Stop nothing more; Close brings the close notice on this thread.
    ASSERT_EQ(service.Stop(recorder.handle), MidiResult::Ok);
    EXPECT_EQ(service.Close(recorder.handle), MidiResult::Ok);
    auto calls = withoutProbes();
    ASSERT_EQ(calls.size(), expected.size() + 1);
    EXPECT_EQ(calls.back(), (Recorder::Call{MimClose, 0}));
    EXPECT_EQ(service.Close(recorder.handle), MidiResult::InvalidHandle);
}

TEST_F(JackServiceTest, NoCallbackOnceCloseHasReturned) {
    ASSERT_TRUE(controller.AddPort("pads"));
    JackMidiInputService service;
    Recorder closed;
    Recorder witness;
    OpenStarted(service, closed, 0);
    OpenStarted(service, witness, 0);
    // Close while events flow. Once the witness has a message sent after the close, every
    // cycle that could still have reached the closed input is over. A graph change may cost a
    // cycle's events, so the marker is repeated until it arrives.
    for (int i = 0; i < 100; ++i) {
        controller.Send("pads", {0xB0, 1, static_cast<unsigned char>(i)});
    }
    service.Close(closed.handle);
    const std::size_t closedCalls = closed.Calls().size();
    ASSERT_FALSE(closed.Calls().empty());
    EXPECT_EQ(closed.Calls().back().Message, MimClose);
    const Recorder::Call marker{MimData, 0x7F02B0};
    bool markerSeen = false;
    for (int attempt = 0; attempt < 100 && !markerSeen; ++attempt) {
        controller.Send("pads", {0xB0, 2, 127});
        ASSERT_TRUE(controller.WaitUntilSent());
        const auto calls = witness.Calls();
        markerSeen = std::find(calls.begin(), calls.end(), marker) != calls.end();
    }
    EXPECT_TRUE(markerSeen);
    EXPECT_EQ(closed.Calls().size(), closedCalls);
    service.Close(witness.handle);
}

// A device that plays in the first cycle in which it is connected is heard, however long the
// input was open before it was started: the connection is made when the input starts.
TEST_F(JackServiceTest, WhatTheDevicePlaysWhenFirstConnectedIsDelivered) {
    ASSERT_TRUE(controller.AddPort("pedal"));
    controller.PlayOnConnect("pedal", {{0x90, 60, 100}});
    JackMidiInputService service;
    Recorder recorder;
    ASSERT_EQ(service.Open(&recorder.handle, 0, Recorder::Proc, &recorder), MidiResult::Ok);
    for (int cycle = 0; cycle < 3; ++cycle) { // cycles pass between the open and the start
        controller.Send("pedal", {0xF8});
        ASSERT_TRUE(controller.WaitUntilSent());
    }
    ASSERT_EQ(service.Start(recorder.handle), MidiResult::Ok);
    EXPECT_EQ(recorder.WaitFor(1), (std::vector<Recorder::Call>{{MimData, 0x643C90}}));
    service.Close(recorder.handle);
}

// One client with several ports: each port is a device of its own, and when the client leaves,
// every input opened on its ports gets one close notice. Each port plays once it finds itself
// connected: what is played before JACK has taken a new connection into its graph goes nowhere.
TEST_F(JackServiceTest, AClientOfSeveralPortsLeavesWithAllOfThem) {
    ASSERT_TRUE(controller.AddClient("rig", {"keys", "pads"}));
    controller.PlayOnConnect("rig:keys", {{0x90, 1, 1}});
    controller.PlayOnConnect("rig:pads", {{0x90, 2, 2}});
    JackMidiInputService service;
    ASSERT_EQ(service.DeviceCount(), 2u);
    std::string name;
    EXPECT_EQ(service.DeviceName(1, name), MidiResult::Ok);
    EXPECT_EQ(name, controller.FullName("rig:pads"));
    Recorder keys;
    Recorder pads;
    OpenStarted(service, keys, 0);
    OpenStarted(service, pads, 1);
    EXPECT_EQ(keys.WaitFor(1), (std::vector<Recorder::Call>{{MimData, 0x010190}}));
    EXPECT_EQ(pads.WaitFor(1), (std::vector<Recorder::Call>{{MimData, 0x020290}}));

    ASSERT_TRUE(controller.RemoveClient("rig"));
    ASSERT_EQ(keys.WaitFor(2).size(), 2u);
    ASSERT_EQ(pads.WaitFor(2).size(), 2u);
    EXPECT_EQ(keys.WaitFor(2).back(), (Recorder::Call{MimClose, 0}));
    EXPECT_EQ(pads.WaitFor(2).back(), (Recorder::Call{MimClose, 0}));
    EXPECT_EQ(service.DeviceCount(), 0u);
    service.Close(keys.handle);
    service.Close(pads.handle);
    EXPECT_EQ(keys.Calls().size(), 2u);
    EXPECT_EQ(pads.Calls().size(), 2u);
}

// Without a choice and without the ALSA sequencer, a running JACK server is found.
TEST_F(JackServiceTest, WithoutAChoiceARunningServerIsFound) {
    if (AlsaMidiInputService("nkChoiceProbe").IsAvailable()) {
        GTEST_SKIP() << "the ALSA sequencer is there and comes first";
    }
    ASSERT_TRUE(controller.AddPort("keys"));
    unsetenv("NKMIDI_MIDI_API");
    const auto choice = CreateMidiInputService("");
    EXPECT_EQ(choice.Api, MidiApi::Jack);
    EXPECT_EQ(choice.Service->AbsenceReason(), 0);
    EXPECT_EQ(choice.Service->DeviceCount(), 1u);
}

// The program's own ports are registered once with its client and only connected and
// disconnected as inputs open and close; an entry's port carries its next input's data.
TEST_F(JackServiceTest, OwnPortsStayRegisteredWhileInputsOpenAndClose) {
    ASSERT_TRUE(controller.AddPort("pads"));
    JackMidiInputService service("nkPortsTest");
    ASSERT_EQ(service.DeviceCount(), 1u);
    jack_status_t status{};
    jack_client_t* observer = jack_client_open("observer", JackNoStartServer, &status);
    ASSERT_NE(observer, nullptr);
    const auto ownPorts = [&] {
        std::vector<std::string> names;
        if (const char** ports = jack_get_ports(observer, "^nkPortsTest:", nullptr, 0)) {
            for (const char** port = ports; *port != nullptr; ++port) {
                names.emplace_back(*port);
            }
            jack_free(ports);
        }
        return names;
    };
    const auto connections = [&] {
        return jack_port_connected(jack_port_by_name(observer, "nkPortsTest:in_0"));
    };
    const auto registered = ownPorts();
    EXPECT_EQ(registered.size(), JackMidiInputService::kMaxInputs);

    Recorder first;
    ASSERT_EQ(service.Open(&first.handle, 0, Recorder::Proc, &first), MidiResult::Ok);
    EXPECT_EQ(connections(), 0); // connected when started
    ASSERT_EQ(service.Start(first.handle), MidiResult::Ok);
    EXPECT_EQ(connections(), 1);
    ASSERT_EQ(service.Close(first.handle), MidiResult::Ok);
    EXPECT_EQ(connections(), 0);

    Recorder second;
    ASSERT_EQ(service.Open(&second.handle, 0, Recorder::Proc, &second), MidiResult::Ok);
    EXPECT_EQ(second.handle, first.handle); // the same entry, so the same port
    ASSERT_EQ(service.Start(second.handle), MidiResult::Ok);
    // JACK takes the new connection into its graph at a later cycle: the note is played until
    // it is heard.
    ASSERT_TRUE(PollUntil([&] { return !second.Calls().empty(); },
                          [&] {
                              controller.Send("pads", {0x90, 5, 5});
                              ASSERT_TRUE(controller.WaitUntilSent());
                          }));
    for (const Recorder::Call& call : second.Calls()) {
        EXPECT_EQ(call, (Recorder::Call{MimData, 0x050590}));
    }
    EXPECT_EQ(ownPorts(), registered);
    service.Close(second.handle);
    jack_client_close(observer);
}

TEST_F(JackServiceTest, UnregisteringTheDevicesPortGivesOneCloseNoticeAndADeviceChange) {
    ASSERT_TRUE(controller.AddPort("faders"));
    JackMidiInputService service;
    DeviceChanges changes;
    service.SetDeviceChangeListener(&changes);
    Recorder recorder;
    ASSERT_EQ(service.Open(&recorder.handle, 0, Recorder::Proc, &recorder), MidiResult::Ok);
    service.Start(recorder.handle);

    ASSERT_TRUE(controller.RemovePort("faders"));
    EXPECT_EQ(recorder.WaitFor(1), (std::vector<Recorder::Call>{{MimClose, 0}}));
    EXPECT_EQ(service.DeviceCount(), 0u);
    // The program's own Stop, Reset and Close that follow bring no second notice.
    EXPECT_EQ(service.Stop(recorder.handle), MidiResult::Ok);
    EXPECT_EQ(service.Reset(recorder.handle), MidiResult::Ok);
    EXPECT_EQ(service.Close(recorder.handle), MidiResult::Ok);
    EXPECT_EQ(recorder.Calls().size(), 1u);
    EXPECT_TRUE(PollUntil([&] { return changes.count > 0; }));

    // A port coming back is a device change too.
    const int before = changes.count.load();
    ASSERT_TRUE(controller.AddPort("faders"));
    EXPECT_TRUE(PollUntil([&] { return changes.count > before; }));
}

// The program's side over JACK: what the controller plays becomes command texts, in order, with
// the clock left out; unplugging brings balloon 126 once.
TEST_F(JackServiceTest, ControllerEventsBecomeCommandsAndUnpluggingIsALoss) {
    ASSERT_TRUE(controller.AddPort("a_keys"));
    ASSERT_TRUE(controller.AddPort("b_pads"));
    JackMidiInputService service;
    test::TestWindow window;
    test::TestHost host;
    host.Live.FilterNoteOff = true;
    const DeviceSlotFlags selected = {false, true, false, false, false};
    DeviceSlotNames names;
    MidiInputSlots slots(service, window, host);
    slots.EnumerateMidiInputs();
    EXPECT_EQ(slots.MidiDeviceName(0), controller.FullName("a_keys"));
    slots.ApplyMidiSelection(selected, names);
    ASSERT_TRUE(slots.IsOpen(1));

    const auto drain = [&] {
        for (const auto& message : window.Take()) {
            slots.DrainMidiQueue(static_cast<int>(message.WParam));
        }
    };
    // JACK takes the new connection into its graph at a later cycle; a probe played until its
    // command comes shows the connection in use. The probes are left out below.
    const std::string probe = "AUXMIDI/1/176/119/0";
    const auto withoutProbes = [&] {
        auto sent = host.SentCommands();
        std::erase(sent, probe);
        return sent;
    };
    ASSERT_TRUE(PollUntil([&] { return !host.SentCommands().empty(); },
                          [&] {
                              controller.Send("b_pads", {0xB0, 0x77, 0x00});
                              drain();
                          }));

    const std::vector<std::string> expected = {"AUXMIDI/1/144/60/100", "AUXMIDI/1/176/1/64",
                                               "AUXMIDI/1/192/3/0"};
    for (const auto& bytes : std::vector<std::vector<unsigned char>>{
             {0x90, 60, 100}, {0xF8}, {0x90, 60, 0}, {0xB0, 1, 64}, {0xFE}, {0xC0, 3}}) {
        controller.Send("b_pads", bytes);
    }
    controller.Send("a_keys", {0x90, 1, 1}); // not selected
    ASSERT_TRUE(controller.WaitUntilSent());
    PollUntil([&] { return withoutProbes().size() >= expected.size(); }, drain);
    EXPECT_EQ(withoutProbes(), expected);

    ASSERT_TRUE(controller.RemovePort("b_pads"));
    int lossNotices = 0;
    PollUntil([&] { return lossNotices > 0; },
              [&] {
                  for (const auto& message : window.Take()) {
                      if (message.Message == MsgMidiInputClosed) {
                          ++lossNotices;
                          slots.OnMidiInputClosed(static_cast<int>(message.WParam));
                      }
                  }
              });
    EXPECT_EQ(lossNotices, 1);
    EXPECT_EQ(host.Balloons,
              (std::vector<test::Balloon>{
                  {IdsMidiDeviceLost, controller.FullName("b_pads"), BalloonKind::Warning}}));
    EXPECT_FALSE(slots.RescanMidiInputs(selected, names));
    for (const auto& message : window.Take()) {
        EXPECT_NE(message.Message, MsgMidiInputClosed);
    }

    // Plugged back in at the same number: reopened by the rescan, balloon 127.
    ASSERT_TRUE(controller.AddPort("b_pads"));
    EXPECT_FALSE(slots.RescanMidiInputs(selected, names));
    EXPECT_TRUE(slots.IsOpen(1));
    ASSERT_FALSE(host.Balloons.empty());
    EXPECT_EQ(host.Balloons.back().StringId, IdsMidiDeviceBack);
}

// Periods of 4096 frames (85 ms, a common low-CPU setting) deliver everything a controller
// played during a period in one cycle. A thousand messages in one cycle all reach the network
// in their order; nothing is lost and no overflow is reported.
class JackLongPeriodTest : public test::JackServerSuiteOf<4096> {};

TEST_F(JackLongPeriodTest, AWholeCycleOfMessagesIsForwarded) {
    JackController controller{"controller"};
    ASSERT_TRUE(controller.IsConnected());
    ASSERT_TRUE(controller.AddPort("keys"));
    ASSERT_TRUE(controller.AddPort("later"));
    JackMidiInputService service;
    test::TestWindow window;
    test::TestHost host;
    MidiInputSlots slots(service, window, host);
    slots.EnumerateMidiInputs();
    DeviceSlotNames names;
    slots.ApplyMidiSelection({true, false, false, false, false}, names);
    ASSERT_TRUE(slots.IsOpen(0));
    const auto drain = [&] {
        for (const auto& message : window.Take()) {
            slots.DrainMidiQueue(static_cast<int>(message.WParam));
        }
    };
    // JACK takes the new connection into its graph at a later cycle, on a busy machine not the
    // next one: a probe played until its command comes shows the connection in use. The probes
    // are left out below.
    const std::string probe = "AUXMIDI/0/176/119/0";
    ASSERT_TRUE(PollUntil([&] { return !host.SentCommands().empty(); },
                          [&] {
                              controller.Send("keys", {0xB0, 0x77, 0x00});
                              ASSERT_TRUE(controller.WaitUntilSent());
                              drain();
                          }));

    constexpr int kMessages = 1000;
    std::vector<std::vector<unsigned char>> burst;
    std::vector<std::string> expected;
    for (int i = 0; i < kMessages; ++i) {
        const auto key = static_cast<unsigned char>(i % 128);
        const auto velocity = static_cast<unsigned char>(1 + i / 128);
        burst.push_back({0x90, key, velocity});
        expected.push_back("AUXMIDI/0/144/" + std::to_string(key) + "/" + std::to_string(velocity));
    }
    controller.SendAll("keys", burst);
    ASSERT_TRUE(controller.WaitUntilSent());
    controller.Send("later", {0x90, 0, 0}); // the burst's cycle is over once this one is sent
    ASSERT_TRUE(controller.WaitUntilSent());
    // The main window drains only now, after the whole cycle was delivered.
    const auto withoutProbes = [&] {
        auto sent = host.SentCommands();
        std::erase(sent, probe);
        return sent;
    };
    PollUntil([&] { return withoutProbes().size() >= expected.size(); }, drain);
    EXPECT_EQ(withoutProbes(), expected);
    EXPECT_TRUE(host.Balloons.empty());
}

} // namespace
} // namespace nkmidi
