// MIDI input through the ALSA sequencer: the devices are the readable ports of the other
// clients, by client and port number, named by their port names. The program's client has one
// input port that every started device is subscribed to, and a reader thread of its own, the
// thread of the callbacks, which sleeps in poll until events arrive or it is told to stop. A
// second client without ports lists the ports and makes the subscriptions, so that the reader's
// handle is used by the reader thread alone. The system's announcements of exiting ports and
// clients bring the close notice of their inputs; every client or port that starts, changes or
// exits is a device change.
#pragma once

#include "midi/MidiInDevice.h"
#include "midi/MidiInputServiceBase.h"
#include "midi/linux/AlsaSequencerCalls.h"
#include "midi/linux/AlsaSequencerEvents.h"

#include <alsa/asoundlib.h>

#include <thread>
#include <vector>

namespace nkmidi {

// An open input: the port it reads, and whether it holds a share of that port's subscription
// (from its first start to its close; owner's thread only).
struct AlsaMidiInput : MidiInDevice {
    snd_seq_addr_t Source{};
    bool Subscribed = false;
    bool IsFrom(const snd_seq_addr_t& address) const {
        return Source.client == address.client && Source.port == address.port;
    }
};

class AlsaMidiInputService final : public MidiInputServiceBase<AlsaMidiInput, 16> {
public:
    // Without a sequencer (no /dev/snd/seq) the service lists no devices.
    explicit AlsaMidiInputService(const char* clientName = "nkMidi",
                                  const AlsaSequencerCalls& calls = SystemSequencerCalls());
    ~AlsaMidiInputService() override;
    AlsaMidiInputService(const AlsaMidiInputService&) = delete;
    AlsaMidiInputService& operator=(const AlsaMidiInputService&) = delete;

    bool IsAvailable() const { return reader_ != nullptr; }
    int AbsenceReason() override;

    unsigned DeviceCount() override;
    MidiResult DeviceName(unsigned device, std::string& name) override;
    MidiResult Open(MidiInHandle* handle, unsigned device, MidiInProc proc,
                    void* instance) override;
    std::optional<unsigned> DeviceNumberOf(MidiInHandle handle) override;
    MidiResult Start(MidiInHandle handle) override;
    MidiResult Close(MidiInHandle handle) override;

private:
    using Input = AlsaMidiInput;

    bool Connect(const char* clientName);
    void Disconnect();
    std::vector<SequencerPort> DevicePorts();
    bool Subscribe(const snd_seq_addr_t& source, bool subscribe);
    // Whether another open input of the same port holds the subscription.
    bool SubscriptionShared(const Input& input);
    void ReaderThread();
    void HandleEvent(const snd_seq_event_t& event);

    const AlsaSequencerCalls& calls_;
    snd_seq_t* reader_ = nullptr;  // the reader thread's handle, with the input port
    snd_seq_t* control_ = nullptr; // the owner's handle: listing and subscriptions
    snd_seq_addr_t inputPort_{};
    int stopDescriptor_ = -1; // an eventfd that ends the reader thread's poll
    std::thread reader_thread_;
};

} // namespace nkmidi
