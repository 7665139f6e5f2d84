// The fixed table of open inputs that a MIDI input service keeps: entries are taken and given
// back on the owner's thread and looked at by the service's threads through MidiInDevice::Use,
// so the table itself never changes size and its threads never allocate.
#pragma once

#include "midi/MidiInDevice.h"

#include <array>
#include <cstddef>

namespace nkmidi {

// Input derives from MidiInDevice and adds what the service needs to know about the device.
template <typename Input, std::size_t Size> class MidiInDeviceTable {
public:
    // The open input of the handle, or none.
    Input* Find(MidiInHandle handle) {
        for (auto& input : inputs_) {
            if (&input == handle && !input.IsFree()) {
                return &input;
            }
        }
        return nullptr;
    }
    // Closes the open input of the handle (MidiInDevice::Close) and gives it back for the
    // service's own clean-up, or none when the handle is not open.
    Input* Close(MidiInHandle handle) {
        Input* input = Find(handle);
        if (input != nullptr) {
            input->Close();
        }
        return input;
    }
    // Some open input, or none: for closing them all.
    Input* FindOpen() {
        for (auto& input : inputs_) {
            if (!input.IsFree()) {
                return &input;
            }
        }
        return nullptr;
    }
    Input* FindFree() {
        for (auto& input : inputs_) {
            if (input.IsFree()) {
                return &input;
            }
        }
        return nullptr;
    }
    std::size_t IndexOf(const Input& input) const {
        return static_cast<std::size_t>(&input - inputs_.data());
    }
    // Owner's thread: each open input.
    template <typename Visit> bool AnyOpen(Visit matches) {
        for (auto& input : inputs_) {
            if (!input.IsFree() && matches(input)) {
                return true;
            }
        }
        return false;
    }
    // Service threads: each input in use, inside its Use.
    template <typename Visit> void ForEachInUse(Visit visit) noexcept {
        for (auto& input : inputs_) {
            MidiInDevice::Use use(input);
            if (use) {
                visit(input);
            }
        }
    }

    MidiResult Start(MidiInHandle handle) {
        Input* input = Find(handle);
        if (input == nullptr) {
            return MidiResult::InvalidHandle;
        }
        input->Start();
        return MidiResult::Ok;
    }
    // Stop and Reset alike: no data once it has returned.
    MidiResult Stop(MidiInHandle handle) {
        Input* input = Find(handle);
        if (input == nullptr) {
            return MidiResult::InvalidHandle;
        }
        input->Stop();
        return MidiResult::Ok;
    }

private:
    std::array<Input, Size> inputs_;
};

} // namespace nkmidi
