// What the callback of one input of a MIDI input service was called with, and the device
// changes a service reported, for the tests of the services; waiting has a generous limit only
// so that a broken service fails the test instead of hanging it.
#pragma once

#include "midi/MidiInputService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace nkmidi::test {

struct Recorder {
    struct Call {
        unsigned Message;
        std::uint32_t Param1;
        bool operator==(const Call&) const = default;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Call> calls;
    MidiInHandle handle = nullptr;

    static void Proc(MidiInHandle handle, unsigned message, void* instance, std::uint32_t param1,
                     std::uint32_t) {
        auto& self = *static_cast<Recorder*>(instance);
        std::lock_guard lock(self.mutex);
        EXPECT_EQ(handle, self.handle);
        self.calls.push_back({message, message == MimData ? param1 : 0});
        self.changed.notify_all();
    }
    std::vector<Call> WaitFor(std::size_t count) {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(20), [&] { return calls.size() >= count; });
        return calls;
    }
    std::vector<Call> Calls() {
        std::lock_guard lock(mutex);
        return calls;
    }
};

struct DeviceChanges : MidiDeviceChangeListener {
    std::atomic<int> count{0};
    void OnMidiDevicesChanged() noexcept override { ++count; }
};

} // namespace nkmidi::test
