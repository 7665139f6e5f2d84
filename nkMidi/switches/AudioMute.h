// The system's audio as a switch marked "Mute audio" drives it: the volume stepped down and up,
// and the mute toggled, as the volume keys do. The platform folders implement it.
#pragma once

namespace nkmidi {

// The system audio commands, sent in this order for a line marked "Mute audio".
enum class AudioCommand { VolumeDown, VolumeUp, VolumeMute };

class AudioMute {
public:
    virtual ~AudioMute() = default;
    // Starts the command and returns at once; false when it could not even be started.
    virtual bool Execute(AudioCommand command) = 0;
};

} // namespace nkmidi
