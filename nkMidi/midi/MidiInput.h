// One open MIDI input of the program: the service's handle, the queue that the callback fills,
// and what the callback needs to notify the main window.
#pragma once

#include "base/MessagePoster.h"
#include "midi/MidiEventQueue.h"
#include "midi/MidiInputService.h"

#include <atomic>
#include <cstdint>

namespace nkmidi {

struct MidiInput {
    MidiInput(MessagePoster& window, int slot,
              std::uint32_t queueEntries = MidiEventQueue::kDefaultEntries)
        : Queue(queueEntries), Window(window), Slot(slot) {}
    MidiInput(const MidiInput&) = delete;
    MidiInput& operator=(const MidiInput&) = delete;

    // Written by the service's Open before the first callback; cleared by the main window's
    // thread after Close has returned.
    MidiInHandle Handle = nullptr;
    MidiEventQueue Queue;
    // Set before the input is opened, so the callback only ever reads them.
    MessagePoster& Window;
    const int Slot;
    // Set while the program itself closes the input, so that its close notice is no loss.
    std::atomic<std::uint32_t> Closing{0};
    // Set by the callback when a message found the queue full and was dropped.
    std::atomic<bool> Overflowed{false};
};

// The callback registered with the service, with the MidiInput as instance. Runs on the
// service's thread: stores each short message (not system messages, nor any while the queue is
// full) and posts MsgMidiData (963); the first message that finds the queue full sets
// Overflowed and posts MsgMidiData too, so that the main window notices it. Reports a close the
// program did not ask for with MsgMidiInputClosed (1046). Both carry the slot in wParam and 0
// in lParam.
void MidiInCallback(MidiInHandle handle, unsigned message, void* instance, std::uint32_t param1,
                    std::uint32_t param2);

} // namespace nkmidi
