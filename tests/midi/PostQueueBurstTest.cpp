// Five controllers bursting at once beside a switch press, through the main window's real
// message queue: the MIDI inputs of a service that keeps 4096 events per input cannot fill the
// queue, so the switch press is queued and every event is forwarded, in order.
#include "../base/linux/NkWindowPoster.h"
#include "DispatchUntil.h"
#include "FakeMidiInputService.h"
#include "MidiTestHost.h"
#include "base/WindowMessages.h"
#include "midi/MidiInputSlots.h"
#include "switches/ComLines.h"
#include "switches/ComSwitchMonitor.h"

#include <Messaging.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace nkmidi {
namespace {

using test::FakeMidiInputService;
using test::TestHost;

// The JACK service's queue: every event of one process cycle must fit.
class LargeQueueService final : public FakeMidiInputService {
public:
    using FakeMidiInputService::FakeMidiInputService;
    std::uint32_t QueueEntries() const override { return 4096; }
};

// A port whose CTS line is held, counting its reads.
class HeldSwitchPort final : public SerialPort {
public:
    std::atomic<int> reads{0};
    ModemStatusRead ReadModemStatus() override {
        ++reads;
        return {kModemCtsOn};
    }
};

// The main window's handling of 963 and 1044.
class MainWindow final : public nkmsg::MessageHandler {
public:
    explicit MainWindow(MidiInputSlots*& slots) : slots_(slots) {}
    int drainNotices = 0;
    std::vector<std::pair<nkmsg::WParam, nkmsg::LParam>> switchChanges;

    nkmsg::LResult HandleMessage(NkWindow*, unsigned message, nkmsg::WParam wParam,
                                 nkmsg::LParam lParam) override {
        if (message == MsgMidiData) {
            ++drainNotices;
            slots_->DrainMidiQueue(static_cast<int>(wParam));
        } else if (message == MsgComSwitchChange) {
            switchChanges.emplace_back(wParam, lParam);
        }
        return 0;
    }

private:
    MidiInputSlots*& slots_;
};

std::uint32_t Event(std::uint32_t index) {
    return 0x90u | ((index % 128) << 8) | ((index / 128 + 1) << 16);
}

std::string CommandOf(int slot, std::uint32_t index) {
    return "AUXMIDI/" + std::to_string(slot) + "/144/" + std::to_string(index % 128) + "/" +
           std::to_string(index / 128 + 1);
}

TEST(PostQueueBurst, FiveFullInputsBesideASwitchPressLoseNothing) {
    LargeQueueService service{{"A", "B", "C", "D", "E"}};
    TestHost host;
    MidiInputSlots* slotsPointer = nullptr;
    MainWindow handler(slotsPointer);
    NkWindow* window = nkmsg::CreateTarget(handler);
    NkWindowPoster poster(window);
    MidiInputSlots slots(service, poster, host);
    slotsPointer = &slots;
    slots.EnumerateMidiInputs();
    host.Live.Devices = {true, true, true, true, true};
    slots.ApplyMidiSelection(host.Live.Devices, host.Live.DeviceNames);

    // Every input's queue filled before the main window runs.
    const std::uint32_t perInput = service.QueueEntries() - 1;
    for (unsigned device = 0; device < kDeviceSlotCount; ++device) {
        std::vector<std::uint32_t> burst;
        for (std::uint32_t index = 0; index < perInput; ++index) {
            burst.push_back(Event(index));
        }
        service.Play(device, std::move(burst));
    }
    service.WaitUntilIdle();

    // The switch is pressed; its post is made after the first read.
    ComSwitchMonitor monitor;
    auto port = std::make_unique<HeldSwitchPort>();
    HeldSwitchPort& held = *port;
    monitor.PortHandle = std::move(port);
    monitor.LineEnabled = {1, 0, 0, 0};
    monitor.Window = &poster;
    monitor.ThreadHandle = std::thread(ComPollThread, std::ref(monitor), std::ref(SystemSleeper()));
    while (held.reads.load() < 2) {
        std::this_thread::yield();
    }

    const std::size_t events = std::size_t{perInput} * kDeviceSlotCount;
    const bool done = test::DispatchUntil(
        [&] { return host.Sent.size() == events && !handler.switchChanges.empty(); });
    monitor.StopRequested.exchange(1);
    monitor.ThreadHandle.join();
    ASSERT_TRUE(done) << host.Sent.size() << " events, " << handler.switchChanges.size()
                      << " switch changes";

    EXPECT_EQ(handler.switchChanges,
              (std::vector<std::pair<nkmsg::WParam, nkmsg::LParam>>{{ComLineCts, 1}}));
    std::vector<std::string> expected;
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        for (std::uint32_t index = 0; index < perInput; ++index) {
            expected.push_back(CommandOf(slot, index));
        }
    }
    EXPECT_EQ(host.SentCommands(), expected);
    EXPECT_LE(handler.drainNotices, kDeviceSlotCount);
    slots.CloseAllMidiInputs();
    nkmsg::DestroyTarget(window);
}

} // namespace
} // namespace nkmidi
