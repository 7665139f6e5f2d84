// The ALSA sequencer calls of the MIDI input service, reached through one table so that tests
// can put a sequencer of their own in place of the kernel's: ports that exit between listing and
// subscribing, subscriptions that fail, a queue that overflows, announcements.
#pragma once

#include "midi/linux/AlsaSequencerEvents.h"

#include <alsa/asoundlib.h>
#include <poll.h>

#include <vector>

namespace nkmidi {

struct AlsaSequencerCalls {
    // Opens the "default" sequencer for the streams (SND_SEQ_OPEN_INPUT or _OUTPUT) in the mode
    // (0 or SND_SEQ_NONBLOCK); 0 or a negative error code, as every call below.
    int (*Open)(snd_seq_t** handle, int streams, int mode);
    int (*Close)(snd_seq_t* handle);
    int (*SetClientName)(snd_seq_t* handle, const char* name);
    // A port of the handle's client; its number.
    int (*CreateSimplePort)(snd_seq_t* handle, const char* name, unsigned capabilities,
                            unsigned type);
    int (*ClientId)(snd_seq_t* handle);
    // Every port of every client, in the order of client and port number.
    std::vector<SequencerPort> (*ListPorts)(snd_seq_t* handle);
    int (*Subscribe)(snd_seq_t* handle, const snd_seq_addr_t& sender, const snd_seq_addr_t& dest);
    int (*Unsubscribe)(snd_seq_t* handle, const snd_seq_addr_t& sender, const snd_seq_addr_t& dest);
    // 0 while the port exists.
    int (*PortExists)(snd_seq_t* handle, int client, int port);
    int (*PollDescriptorsCount)(snd_seq_t* handle, short events);
    int (*PollDescriptors)(snd_seq_t* handle, pollfd* descriptors, unsigned space, short events);
    // The next event, valid until the next call; -EAGAIN when none waits, -ENOSPC once the
    // kernel's queue has overflowed (what it held is dropped; later events come again).
    int (*EventInput)(snd_seq_t* handle, snd_seq_event_t** event);
};

// The calls of libasound.
const AlsaSequencerCalls& SystemSequencerCalls();

} // namespace nkmidi
