// The state of one open input inside a MIDI input service, shared by every service: which
// callback to make, whether data may flow, and the guarantee that no callback runs once Stop
// or Close has returned. The service's threads never wait on it and never allocate.
#pragma once

#include "midi/MidiInputService.h"

#include <atomic>
#include <chrono>
#include <cstdint>

namespace nkmidi {

class MidiInDevice {
public:
    MidiInDevice() = default;
    MidiInDevice(const MidiInDevice&) = delete;
    MidiInDevice& operator=(const MidiInDevice&) = delete;

    // Owner's side, on the thread that opens and closes inputs.

    // True while the entry is not in use by an open input.
    bool IsFree() const { return state_.load() == State::Free; }
    // Takes the free entry for a new input. The caller fills its own fields before this.
    void Open(MidiInProc proc, void* instance);
    void Start();
    // Stops the data; returns once no MimData call is running.
    void Stop();
    // Ends the input: returns once no callback is running, after making the MimClose call
    // itself when the service has not made it yet. The entry is then free again.
    void Close();

    // Service thread's side. A Use is held while a service thread looks at the entry and its
    // owner's fields; it is false when the entry is free, and then the fields must not be read.
    class Use {
    public:
        explicit Use(MidiInDevice& device) noexcept;
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        explicit operator bool() const noexcept { return entered_; }

    private:
        MidiInDevice& device_;
        bool entered_;
    };

    // Within a Use: whether short messages are wanted now.
    bool IsStarted() const noexcept {
        return state_.load(std::memory_order_acquire) == State::Started;
    }
    // Within a Use: delivers one short message if the input is started, stamped with the
    // milliseconds since the start.
    void DeliverShortMessage(std::uint32_t shortMessage) noexcept;
    // The same with the time stamp that the service's driver gave.
    void DeliverShortMessage(std::uint32_t shortMessage, std::uint32_t time) noexcept;
    // Within a Use: the device went away; makes the MimClose call unless it was made.
    void DeliverCloseNotice() noexcept;

private:
    enum class State : std::uint32_t { Free, Opened, Started };

    void ChangeState(State state);

    std::atomic<State> state_{State::Free};
    std::atomic<std::uint32_t> users_{0};
    std::atomic<bool> closeNoticeMade_{false};
    MidiInProc proc_ = nullptr;
    void* instance_ = nullptr;
    std::chrono::steady_clock::time_point started_{};
};

} // namespace nkmidi
