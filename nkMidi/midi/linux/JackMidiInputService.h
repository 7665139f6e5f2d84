// MIDI input through JACK: the devices are the MIDI output ports of the other clients, sorted by
// their full names, which are also the product names. Each open input is one of the input ports
// of the program's own client, connected to its device's port once the input is started, so
// that the first event of a new connection finds the input ready; JACK's process thread is the
// thread of the callbacks. A connected port that is unregistered, or a server that shuts down,
// brings the close notice; every registration, unregistration or renaming of another client's
// MIDI port is a device change.
//
// A server that shuts down is waited for: a thread of the service first releases the client of
// the server that is gone, then asks, at growing intervals of at most five seconds, whether a
// server answers again, without a word on the console and otherwise asleep, and announces a
// device change once one does. The rescan that follows makes a new client and finds the devices
// again. No client is ever opened while the client of a server that is gone still exists: libjack
// keeps one set of connections to the server per process, and a client opened beside a dead one
// joins the dead server's shared state and stalls the new server. The client of a server that
// is gone is closed only once the thread that heard the end has left libjack: libjack cancels
// the threads of a client it closes, and one cancelled inside libjack's lock leaves it held, so
// that every later open or close of a client waits for ever.
//
// The client's own ports are registered once, before it is activated, and are only connected
// and disconnected afterwards: libjack walks a client's list of own ports on its notification
// thread (latency updates after every graph change) without a lock, so registering or
// unregistering a port while the client runs can crash the program in the middle of a hot-plug.
#pragma once

#include "midi/MidiInDevice.h"
#include "midi/MidiInputServiceBase.h"

#include <jack/jack.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nkmidi {

// An open input: the device's output port that it is connected to once started, and its name,
// which only the owner's thread reads.
struct JackMidiInput : MidiInDevice {
    jack_port_t* SourcePort = nullptr;
    std::string SourceName;
};

// The program opens at most five inputs at a time; a few more ports cost nothing.
class JackMidiInputService final : public MidiInputServiceBase<JackMidiInput, 8> {
public:
    // Connects to the server of JACK_DEFAULT_SERVER (or the default one) lazily: at the first
    // call that needs it and again after the server went away. Never starts a server.
    explicit JackMidiInputService(std::string clientName = "nkMidi");
    ~JackMidiInputService() override;
    JackMidiInputService(const JackMidiInputService&) = delete;
    JackMidiInputService& operator=(const JackMidiInputService&) = delete;

    unsigned DeviceCount() override;
    MidiResult DeviceName(unsigned device, std::string& name) override;
    MidiResult Open(MidiInHandle* handle, unsigned device, MidiInProc proc,
                    void* instance) override;
    std::optional<unsigned> DeviceNumberOf(MidiInHandle handle) override;
    // Starts the input, then connects it to its device's port.
    MidiResult Start(MidiInHandle handle) override;
    MidiResult Close(MidiInHandle handle) override;
    int StopNotice() override;
    int AbsenceReason() override;

    // A process cycle delivers all of its messages at once. A JACK MIDI port buffer is at most
    // 32 KiB (an audio buffer of the largest period, 8192 frames), and each short message takes
    // 12 bytes of it, so one cycle brings at most about 2,700 messages per port, whatever the
    // period and rate: 4096 entries (32 KiB) keep a whole cycle.
    std::uint32_t QueueEntries() const override { return 4096; }

private:
    using Input = JackMidiInput;

    // With clientMutex_ held, on the owner's thread.
    bool EnsureClient();
    bool RegisterOwnPorts(jack_client_t* client);
    // With clientMutex_ held: closes the client, if there is one.
    void ReleaseClient();
    // The program's input port that carries the input's data.
    jack_port_t* OwnPort(const Input& input) const { return ownPorts_[inputs_.IndexOf(input)]; }
    // With clientMutex_ held.
    std::vector<std::string> DevicePorts();

    static int OnProcess(jack_nframes_t frames, void* self);
    static void OnPortRegistration(jack_port_id_t port, int registered, void* self);
    static void OnPortRename(jack_port_id_t port, const char* oldName, const char* newName,
                             void* self);
    static void OnShutdown(void* self);
    // The waiting for a server: started when the server shut down or none answered.
    void AwaitServer();
    // Releases the client if its server is gone.
    void ReleaseDeadClient();
    // With clientMutex_ held, before a client of a server that is gone is closed: waits until
    // the thread that heard the end has left libjack.
    void AwaitShutdownThreadEnd();
    void AwaitServerThread();

    const std::string clientName_;
    // Held by the owner's calls and by the waiting thread while it releases a dead client.
    std::mutex clientMutex_;
    jack_client_t* client_ = nullptr; // guarded by clientMutex_; read by the client's callbacks
    // Set when the server shut down; cleared once the program has closed the inputs of its
    // client and a new client may be made.
    std::atomic<bool> serverGone_{false};
    // The kernel's id of the thread that ran OnShutdown, until the dead client is closed.
    std::atomic<long> shutdownThread_{0};
    // A client was made or tried and no server answered.
    bool noServer_ = false; // guarded by clientMutex_
    // The input port of each table entry, registered with the current client.
    std::array<jack_port_t*, kMaxInputs> ownPorts_{};

    std::mutex awaitMutex_;
    std::condition_variable awaitChange_;
    bool awaiting_ = false;   // guarded by awaitMutex_
    bool releaseDue_ = false; // guarded by awaitMutex_
    bool ending_ = false;     // guarded by awaitMutex_
    std::thread awaitThread_;
};

} // namespace nkmidi
