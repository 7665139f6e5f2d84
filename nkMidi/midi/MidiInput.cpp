#include "midi/MidiInput.h"

#include "base/WindowMessages.h"

namespace nkmidi {

void MidiInCallback(MidiInHandle handle, unsigned message, void* instance, std::uint32_t param1,
                    std::uint32_t param2) {
    auto& input = *static_cast<MidiInput*>(instance);
    if (handle != input.Handle) {
        return;
    }
    if (message == MimClose) {
        if (input.Closing.load() == 0) {
            input.Window.Post(MsgMidiInputClosed, static_cast<std::uintptr_t>(input.Slot), 0);
        }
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
        if (!input.Overflowed.exchange(true)) {
            input.Window.Post(MsgMidiData, static_cast<std::uintptr_t>(input.Slot), 0);
        }
        return;
    }
    input.Window.Post(MsgMidiData, static_cast<std::uintptr_t>(input.Slot), 0);
}

} // namespace nkmidi
