// What every MIDI input service shares: the table of its open inputs, the steps of opening,
// starting and closing them all around each service's own, and the device-change listener that
// the service's threads tell.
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
    // Opens a free entry for a device: bind ties the entry to the device in the service's own
    // terms and gives its result; once the entry takes data, a device that went away meanwhile
    // (stillThere false), which the service's notice missed, is told to the callback at once.
    template <typename Bind, typename StillThere>
    MidiResult OpenInput(MidiInHandle* handle, MidiInProc proc, void* instance, Bind bind,
                         StillThere stillThere) {
        Input* input = inputs_.FindFree();
        if (input == nullptr) {
            return MidiResult::Failed;
        }
        if (const MidiResult bound = bind(*input); bound != MidiResult::Ok) {
            return bound;
        }
        *handle = input;
        input->Open(proc, instance);
        if (!stillThere(*input)) {
            MidiInDevice::Use use(*input);
            input->DeliverCloseNotice();
        }
        return MidiResult::Ok;
    }

    // Starts an open input before connect links it to its device, so that nothing the device
    // plays from the first moment of the link is lost; a failed connect stops it again.
    template <typename Connect> MidiResult StartInput(MidiInHandle handle, Connect connect) {
        Input* input = inputs_.Find(handle);
        if (input == nullptr) {
            return MidiResult::InvalidHandle;
        }
        input->Start();
        if (!connect(*input)) {
            input->Stop();
            return MidiResult::Failed;
        }
        return MidiResult::Ok;
    }

    // For the service's destructor: closes every input the program left open.
    void CloseAllInputs() {
        while (Input* input = inputs_.FindOpen()) {
            Close(input);
        }
    }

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
