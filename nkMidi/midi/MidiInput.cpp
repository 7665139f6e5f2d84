#include "midi/MidiInput.h"

#include "base/WindowMessages.h"

#include <chrono>

namespace nkmidi {

namespace {

// Posts MsgMidiData unless a notice is on its way. A failed post leaves none on its way, so
// that the next message tries again.
void RequestDrain(MidiInput& input) noexcept {
    if (!input.DrainPending.exchange(true, std::memory_order_acq_rel) &&
        !input.Window.Post(MsgMidiData, static_cast<std::uintptr_t>(input.Slot), 0)) {
        input.DrainPending.store(false, std::memory_order_release);
    }
}

// The main window's queue is full only while its thread is busy; it takes the notice once it
// runs again. The program's own close ends the wait: it needs no notice, and it waits for this
// callback to return.
void PostCloseNotice(MidiInput& input) noexcept {
    const bool mayWait = std::this_thread::get_id() != input.Owner;
    while (input.Closing.load() == 0) {
        if (input.Window.Post(MsgMidiInputClosed, static_cast<std::uintptr_t>(input.Slot), 0) ||
            !mayWait) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace

void MidiInCallback(MidiInHandle handle, unsigned message, void* instance, std::uint32_t param1,
                    std::uint32_t param2) {
    auto& input = *static_cast<MidiInput*>(instance);
    if (handle != input.Handle) {
        return;
    }
    if (message == MimClose) {
        PostCloseNotice(input);
        return;
    }
    if (message != MimData) {
        return;
    }
    // System exclusive, system common and real-time messages are not forwarded.
    const std::uint32_t status = param1 & 0xFF;
    if (status >= 0xF0) {
        return;
    }
    if (!input.Queue.TryPush({param2, param1 & 0x00FFFFFF})) {
        input.Dropped.fetch_add(1, std::memory_order_relaxed);
        if (!input.Overflowed.exchange(true)) {
            RequestDrain(input);
        }
        return;
    }
    RequestDrain(input);
}

} // namespace nkmidi
