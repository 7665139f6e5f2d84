// The system audio commands of the switches on Linux, through the PulseAudio client library
// (which PipeWire desktops serve as well): the default output one step down, one step up, and
// its mute toggled. A step is 2 % of the normal volume, the step of the Windows volume keys.
// Down and up clear the mute, as the Windows volume commands do. Up stops at 100 % unless the
// volume was already raised beyond it.
//
// The commands run on a thread of their own, in the order given, so that a sound server that
// is slow, stalled or missing never holds up the caller: every wait for the server, the
// connection's included, ends after the time limit.
#pragma once

#include "switches/AudioMute.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace nkmidi {

class PulseAudioMute final : public AudioMute {
public:
    // Called on the commands' thread after each command, with whether the server did it.
    using Completion = std::function<void(AudioCommand command, bool applied)>;

    // The connection to the sound server is made at the first command and made again after it
    // broke; no server is started when none runs.
    explicit PulseAudioMute(Completion completion = {});
    // Ends the wait under way at once; commands still waiting are dropped.
    ~PulseAudioMute() override;
    PulseAudioMute(const PulseAudioMute&) = delete;
    PulseAudioMute& operator=(const PulseAudioMute&) = delete;

    // Queues the command for the default sink and returns at once. False when it was dropped
    // because kQueueLimit commands already wait (a server that stopped answering).
    bool Execute(AudioCommand command) override;

    static constexpr std::chrono::milliseconds kTimeLimit{2000};
    static constexpr std::size_t kQueueLimit = 64;

private:
    struct Connection;
    void RunCommands();

    Completion completion_;
    std::unique_ptr<Connection> connection_;
    std::mutex mutex_; // guards queue_ and stopping_ only; never held while the server is asked
    std::condition_variable queued_;
    std::deque<AudioCommand> queue_;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace nkmidi
