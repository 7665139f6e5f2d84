// The MIDI service's device changes as the main window's device-change trigger: each one posts
// WM_DEVICECHANGE with DBT_DEVNODES_CHANGED, which schedules the hot-plug rescan.
#pragma once

#include "base/MessagePoster.h"
#include "midi/MidiInputService.h"

namespace nkmidi {

class MidiDeviceChangePoster final : private MidiDeviceChangeListener {
public:
    // Listens to the service until destroyed; both must outlive it.
    MidiDeviceChangePoster(MidiInputService& service, MessagePoster& window)
        : service_(service), window_(window) {
        service_.SetDeviceChangeListener(this);
    }
    ~MidiDeviceChangePoster() override { service_.SetDeviceChangeListener(nullptr); }
    MidiDeviceChangePoster(const MidiDeviceChangePoster&) = delete;
    MidiDeviceChangePoster& operator=(const MidiDeviceChangePoster&) = delete;

private:
    void OnMidiDevicesChanged() noexcept override { PostDeviceChange(window_); }

    MidiInputService& service_;
    MessagePoster& window_;
};

} // namespace nkmidi
