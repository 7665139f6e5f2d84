// The system audio commands of the switches on Linux, through the PulseAudio client library
// (which PipeWire desktops serve as well): the default output one step down, one step up, and
// its mute toggled. A step is 2 % of the normal volume, the step of the Windows volume keys.
// Down and up clear the mute, as the Windows volume commands do. Up stops at 100 % unless the
// volume was already raised beyond it.
#pragma once

#include "switches/ComSwitchHost.h"

#include <chrono>
#include <memory>

namespace nkmidi {

class PulseAudioMute {
public:
    // The connection to the sound server is made at the first command and made again after it
    // broke; no server is started when none runs.
    PulseAudioMute();
    ~PulseAudioMute();
    PulseAudioMute(const PulseAudioMute&) = delete;
    PulseAudioMute& operator=(const PulseAudioMute&) = delete;

    // Applies the command to the default sink and waits until the server has done it, at most
    // the time limit. False when there is no server or sink or the server did not answer.
    bool Execute(AudioCommand command);

    static constexpr std::chrono::milliseconds kTimeLimit{2000};

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

} // namespace nkmidi
