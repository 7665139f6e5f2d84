// One open MIDI input of the program: the service's handle, the queue that the callback fills,
// and what the callback needs to notify the main window.
#pragma once

#include "base/MessagePoster.h"
#include "midi/MidiEventQueue.h"
#include "midi/MidiInputService.h"

#include <atomic>
#include <cstdint>
#include <thread>

namespace nkmidi {

struct MidiInput {
    MidiInput(MessagePoster& window, int slot,
              std::uint32_t queueEntries = MidiEventQueue::kDefaultEntries)
        : Queue(queueEntries), Window(window), Slot(slot) {}
    MidiInput(const MidiInput&) = delete;
    MidiInput& operator=(const MidiInput&) = delete;

    // The main window's side of MsgMidiData (963), called before the queue is drained: from
    // now on the next stored message posts a new notice. A message stored before this call is
    // taken by the drain that follows it.
    void BeginDrain() noexcept { DrainPending.exchange(false, std::memory_order_acq_rel); }

    // Written by the service's Open before the first callback; cleared by the main window's
    // thread after Close has returned.
    MidiInHandle Handle = nullptr;
    MidiEventQueue Queue;
    // Set before the input is opened, so the callback only ever reads them.
    MessagePoster& Window;
    const int Slot;
    // The thread that made the input (the main window's): a close notice made on it cannot
    // wait for the main window.
    const std::thread::id Owner = std::this_thread::get_id();
    // Set while the program itself closes the input, so that its close notice is no loss.
    std::atomic<std::uint32_t> Closing{0};
    // Set by the callback when a message found the queue full and was dropped.
    std::atomic<bool> Overflowed{false};
    // Counted by the callback for every message dropped so, taken by the main window's drain.
    std::atomic<std::uint32_t> Dropped{0};
    // Set by the callback when it posts MsgMidiData, cleared by BeginDrain: while it is set a
    // notice is on its way, and stored messages post no other.
    std::atomic<bool> DrainPending{false};
};

// The callback registered with the service, with the MidiInput as instance. Runs on the
// service's thread: stores each short message (not system messages, nor any while the queue is
// full) and posts MsgMidiData (963) when no notice is on its way since the last BeginDrain, so
// that an input never has more than one notice waiting, however many messages its queue holds;
// the first message that finds the queue full sets Overflowed and asks for a notice too, so
// that the main window notices it. The post never waits and never allocates; should it fail,
// the next stored message posts again. Reports a close the program did not ask for with
// MsgMidiInputClosed (1046), retried until it is posted or the program closes the input, since
// nothing else would tell the main window. Both carry the slot in wParam and 0 in lParam.
void MidiInCallback(MidiInHandle handle, unsigned message, void* instance, std::uint32_t param1,
                    std::uint32_t param2);

} // namespace nkmidi
