// The ALSA service on a sequencer that behaves like the kernel's: devices listed from other
// clients' ports, subscriptions made once per device when an input starts and removed with its last
// input, ports that exit between listing and subscribing, announcements routed to the close notice
// and to the device change, and a queue that overflows.
#include "FakeAlsaSequencer.h"
#include "InputRecorder.h"

#include "midi/linux/AlsaMidiInputService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace nkmidi {
namespace {

using namespace std::chrono_literals;
using test::DeviceChanges;
using test::FakeAlsaSequencer;
using test::Recorder;

snd_seq_event_t NoteOn(int note, int velocity) {
    snd_seq_event_t event{};
    event.type = SND_SEQ_EVENT_NOTEON;
    event.data.note.note = static_cast<unsigned char>(note);
    event.data.note.velocity = static_cast<unsigned char>(velocity);
    return event;
}

constexpr std::uint32_t NoteOnMessage(int note, int velocity) {
    return 0x90u | static_cast<std::uint32_t>(note) << 8 |
           static_cast<std::uint32_t>(velocity) << 16;
}

snd_seq_addr_t At(int client, int port) {
    return {static_cast<unsigned char>(client), static_cast<unsigned char>(port)};
}

class AlsaServiceTest : public ::testing::Test {
protected:
    AlsaServiceTest() {
        keys = sequencer.AddClient("Keystation");
        sequencer.AddPort(keys, "Keystation MIDI 1");
        pads = sequencer.AddClient("Pads");
        sequencer.AddPort(pads, "Pads In", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE);
        sequencer.AddPort(pads, "Pads Out");
        sequencer.AddPort(pads, "Pads Hidden",
                          FakeAlsaSequencer::kReadable | SND_SEQ_PORT_CAP_NO_EXPORT);
        sequencer.AddPort(pads, "Pads Out 2");
        service.emplace("nkMidi", FakeAlsaSequencer::Calls());
        service->SetDeviceChangeListener(&changes);
    }
    // Opens and starts the input, as the program does; the first failure is the result.
    MidiResult Open(Recorder& recorder, unsigned device) {
        const MidiResult result =
            service->Open(&recorder.handle, device, Recorder::Proc, &recorder);
        return result == MidiResult::Ok ? service->Start(recorder.handle) : result;
    }
    // Waits until the service's reader has taken everything queued so far: a note played after
    // it reaches the witness.
    void Settle(Recorder& witness, const snd_seq_addr_t& witnessPort) {
        const std::size_t before = witness.Calls().size();
        sequencer.Play(witnessPort, {NoteOn(127, 127)});
        ASSERT_GE(witness.WaitFor(before + 1).size(), before + 1);
    }

    // Until the service's reader has taken everything that reached it.
    void WaitUntilDrained() {
        const auto giveUp = std::chrono::steady_clock::now() + 20s;
        while (!sequencer.Drained() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(1ms);
        }
    }
    // The callbacks' instances outlive the service, which closes what is still open.
    Recorder& NewRecorder() { return recorders_.emplace_back(); }

    FakeAlsaSequencer sequencer;
    int keys = 0;
    int pads = 0;
    DeviceChanges changes;
    std::deque<Recorder> recorders_;
    std::optional<AlsaMidiInputService> service;
};

TEST_F(AlsaServiceTest, DevicesAreOtherClientsReadablePortsAndTheirEventsReachTheInput) {
    ASSERT_TRUE(service->IsAvailable());
    EXPECT_EQ(sequencer.OpenClients(), 2); // the reader with its port, and the control client
    ASSERT_EQ(service->DeviceCount(), 3u);
    std::string name;
    for (const auto& [device, expected] : std::vector<std::pair<unsigned, std::string>>{
             {0, "Keystation MIDI 1"}, {1, "Pads Out"}, {2, "Pads Out 2"}}) {
        EXPECT_EQ(service->DeviceName(device, name), MidiResult::Ok);
        EXPECT_EQ(name, expected);
    }
    EXPECT_EQ(service->DeviceName(3, name), MidiResult::BadDeviceId);

    Recorder& recorder = NewRecorder();
    ASSERT_EQ(Open(recorder, 2), MidiResult::Ok);
    EXPECT_TRUE(sequencer.IsSubscribed(At(pads, 3), sequencer.ProgramPort()));
    sequencer.Play(At(pads, 3), {NoteOn(60, 100), NoteOn(61, 0)});
    EXPECT_EQ(recorder.WaitFor(2), (std::vector<Recorder::Call>{{MimData, NoteOnMessage(60, 100)},
                                                                {MimData, NoteOnMessage(61, 0)}}));
    EXPECT_EQ(service->Close(recorder.handle), MidiResult::Ok);
    EXPECT_FALSE(sequencer.IsSubscribed(At(pads, 3), sequencer.ProgramPort()));
}

TEST_F(AlsaServiceTest, InputsOfOneDeviceShareOneSubscriptionBesideOtherClients) {
    // Another program reads the same keyboard through a port of its own.
    const int daw = sequencer.AddClient("DAW");
    const int dawPort =
        sequencer.AddPort(daw, "DAW In", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE);
    ASSERT_TRUE(sequencer.Connect(At(keys, 0), At(daw, dawPort)));

    Recorder& first = NewRecorder();
    Recorder& second = NewRecorder();
    ASSERT_EQ(Open(first, 0), MidiResult::Ok);
    ASSERT_EQ(Open(second, 0), MidiResult::Ok);
    EXPECT_EQ(sequencer.SubscribeCalls(), 2); // the announce port's, then the keyboard's once
    sequencer.Play(At(keys, 0), {NoteOn(1, 2)});
    const std::vector<Recorder::Call> played = {{MimData, NoteOnMessage(1, 2)}};
    EXPECT_EQ(first.WaitFor(1), played);
    EXPECT_EQ(second.WaitFor(1), played);

    // The subscription goes with the last input, and the other program's stays.
    service->Close(first.handle);
    EXPECT_TRUE(sequencer.IsSubscribed(At(keys, 0), sequencer.ProgramPort()));
    service->Close(second.handle);
    EXPECT_FALSE(sequencer.IsSubscribed(At(keys, 0), sequencer.ProgramPort()));
    EXPECT_TRUE(sequencer.IsSubscribed(At(keys, 0), At(daw, dawPort)));
}

// Someone connected the keyboard to the program's port already (aconnect): the kernel refuses
// the same connection again, and the input is opened on the one that is there.
TEST_F(AlsaServiceTest, AConnectionThatExistsAlreadyIsTaken) {
    ASSERT_TRUE(sequencer.Connect(At(keys, 0), sequencer.ProgramPort()));
    Recorder& recorder = NewRecorder();
    ASSERT_EQ(Open(recorder, 0), MidiResult::Ok);
    sequencer.Play(At(keys, 0), {NoteOn(5, 6)});
    EXPECT_EQ(recorder.WaitFor(1), (std::vector<Recorder::Call>{{MimData, NoteOnMessage(5, 6)}}));
}

TEST_F(AlsaServiceTest, APortThatExitsBeforeItIsSubscribedIsNotStarted) {
    sequencer.beforeSubscribe = [&] { sequencer.RemovePort(keys, 0); };
    Recorder& recorder = NewRecorder();
    EXPECT_EQ(Open(recorder, 0), MidiResult::Failed);
    EXPECT_EQ(service->Close(recorder.handle), MidiResult::Ok);
    // Nothing of it is left open: every entry of the service can still be opened.
    sequencer.beforeSubscribe = nullptr;
    for (std::size_t i = 0; i < AlsaMidiInputService::kMaxInputs; ++i) {
        EXPECT_EQ(Open(NewRecorder(), 1), MidiResult::Ok);
    }
}

// The connection is made when the input is started, not when it is opened: a device that plays
// the moment the connection shows is heard from its first event, however soon the service's
// reader takes it.
TEST_F(AlsaServiceTest, TheFirstEventAfterTheConnectionShowsIsDelivered) {
    Recorder& recorder = NewRecorder();
    ASSERT_EQ(service->Open(&recorder.handle, 0, Recorder::Proc, &recorder), MidiResult::Ok);
    EXPECT_FALSE(sequencer.IsSubscribed(At(keys, 0), sequencer.ProgramPort()));
    sequencer.afterSubscribe = [&] {
        sequencer.Play(At(keys, 0), {NoteOn(60, 1)});
        WaitUntilDrained();
    };
    ASSERT_EQ(service->Start(recorder.handle), MidiResult::Ok);
    EXPECT_EQ(recorder.WaitFor(1), (std::vector<Recorder::Call>{{MimData, NoteOnMessage(60, 1)}}));
    // A second start of the same input makes no second subscription.
    sequencer.afterSubscribe = nullptr;
    const int subscribeCalls = sequencer.SubscribeCalls();
    service->Stop(recorder.handle);
    ASSERT_EQ(service->Start(recorder.handle), MidiResult::Ok);
    EXPECT_EQ(sequencer.SubscribeCalls(), subscribeCalls);
}

TEST_F(AlsaServiceTest, APortThatExitsRightAfterItIsSubscribedGivesTheCloseNotice) {
    // The exit's announcement is read before the input is in the service's table; the input
    // gets its close notice all the same, once.
    sequencer.afterSubscribe = [&] {
        sequencer.RemovePort(pads, 1);
        WaitUntilDrained();
    };
    Recorder& recorder = NewRecorder();
    ASSERT_EQ(Open(recorder, 1), MidiResult::Ok);
    EXPECT_EQ(recorder.WaitFor(1), (std::vector<Recorder::Call>{{MimClose, 0}}));
    Recorder& witness = NewRecorder();
    ASSERT_EQ(Open(witness, 0), MidiResult::Ok);
    Settle(witness, At(keys, 0));
    EXPECT_EQ(recorder.Calls().size(), 1u);
    EXPECT_EQ(service->Close(recorder.handle), MidiResult::Ok);
    EXPECT_EQ(recorder.Calls().size(), 1u);
}

TEST_F(AlsaServiceTest, AnnouncementsBringCloseNoticesAndDeviceChanges) {
    Recorder& keyboard = NewRecorder();
    Recorder& padsOut = NewRecorder();
    Recorder& padsOut2 = NewRecorder();
    ASSERT_EQ(Open(keyboard, 0), MidiResult::Ok);
    ASSERT_EQ(Open(padsOut, 1), MidiResult::Ok);
    ASSERT_EQ(Open(padsOut2, 2), MidiResult::Ok);
    Settle(keyboard, At(keys, 0));
    // Our own subscriptions are announced too, and are no change of the devices.
    EXPECT_EQ(changes.count.load(), 0);

    // A port that starts is a change; one that exits closes its own input only.
    const int later = sequencer.AddPort(keys, "Keystation MIDI 2");
    Settle(keyboard, At(keys, 0));
    EXPECT_EQ(changes.count.load(), 1);
    sequencer.RemovePort(pads, 1);
    EXPECT_EQ(padsOut.WaitFor(1), (std::vector<Recorder::Call>{{MimClose, 0}}));
    Settle(keyboard, At(keys, 0));
    EXPECT_EQ(changes.count.load(), 2);
    EXPECT_EQ(padsOut2.Calls(), std::vector<Recorder::Call>{});

    // A client that exits closes the inputs of all its ports, with one change.
    sequencer.RemoveClient(pads);
    EXPECT_EQ(padsOut2.WaitFor(1), (std::vector<Recorder::Call>{{MimClose, 0}}));
    Settle(keyboard, At(keys, 0));
    EXPECT_EQ(changes.count.load(), 3);
    EXPECT_EQ(padsOut.Calls().size(), 1u);
    EXPECT_EQ(service->DeviceCount(), 2u);
    (void)later;
}

TEST_F(AlsaServiceTest, AfterTheQueueOverflowedLaterEventsStillCome) {
    Recorder& recorder = NewRecorder();
    ASSERT_EQ(Open(recorder, 0), MidiResult::Ok);
    sequencer.queueCapacity = 8;
    // More than the queue holds, all at once: the kernel drops what the queue held.
    std::vector<snd_seq_event_t> burst;
    for (int note = 0; note < 20; ++note) {
        burst.push_back(NoteOn(note, 1));
    }
    sequencer.Play(At(keys, 0), burst);
    WaitUntilDrained();
    sequencer.Play(At(keys, 0), {NoteOn(100, 100)});
    EXPECT_EQ(recorder.WaitFor(1),
              (std::vector<Recorder::Call>{{MimData, NoteOnMessage(100, 100)}}));
}

TEST(AlsaServiceWithoutSequencerTest, ListsNoDevicesAndOpensNothing) {
    FakeAlsaSequencer sequencer;
    sequencer.openResult = -ENOENT;
    AlsaMidiInputService service("nkMidi", FakeAlsaSequencer::Calls());
    EXPECT_FALSE(service.IsAvailable());
    EXPECT_EQ(service.DeviceCount(), 0u);
    MidiInHandle handle = nullptr;
    EXPECT_EQ(service.Open(&handle, 0, Recorder::Proc, nullptr), MidiResult::BadDeviceId);
}

} // namespace
} // namespace nkmidi
