// What every MIDI input service shares: the table of its open inputs, with Start, Stop and Reset
// done on it, and the device-change listener that the service's threads tell.
#pragma once

#include "midi/MidiInDeviceTable.h"
#include "midi/MidiInputService.h"

#include <cstddef>
#include <mutex>

namespace nkmidi {

// Input derives from MidiInDevice and adds what the service needs to know about the device.
template <typename Input, std::size_t Size> class MidiInputServiceBase : public MidiInputService {
public:
    static constexpr std::size_t kMaxInputs = Size;

    MidiResult Start(MidiInHandle handle) override { return inputs_.Start(handle); }
    MidiResult Stop(MidiInHandle handle) override { return inputs_.Stop(handle); }
    MidiResult Reset(MidiInHandle handle) override { return inputs_.Stop(handle); }

    // Once this has returned, the previous listener is not called any more.
    void SetDeviceChangeListener(MidiDeviceChangeListener* listener) override {
        std::lock_guard lock(listenerMutex_);
        listener_ = listener;
    }

protected:
    // On a thread of the service that may wait a moment (never JACK's process thread).
    void NotifyDevicesChanged() noexcept {
        std::lock_guard lock(listenerMutex_);
        if (listener_ != nullptr) {
            listener_->OnMidiDevicesChanged();
        }
    }

    MidiInDeviceTable<Input, Size> inputs_;

private:
    std::mutex listenerMutex_;
    MidiDeviceChangeListener* listener_ = nullptr;
};

} // namespace nkmidi
