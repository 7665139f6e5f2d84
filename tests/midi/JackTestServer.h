// A JACK server of a test's own (dummy driver, no sound card) and a controller client that
// plays MIDI into it through output ports.
#pragma once

#include <jack/jack.h>

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace nkmidi::test {

// Starts `jackd --no-realtime -d dummy` under a unique server name, with periods of the given
// number of frames at 48 kHz, and points this process's JACK clients at it through
// JACK_DEFAULT_SERVER. Stops it by its process id.
class JackTestServer {
public:
    explicit JackTestServer(unsigned periodFrames = 512);
    ~JackTestServer();
    JackTestServer(const JackTestServer&) = delete;
    JackTestServer& operator=(const JackTestServer&) = delete;

    bool IsRunning() const { return running_; }
    const std::string& Name() const { return name_; }

    // Ends the server, as when it is killed, and waits until it has gone: SIGTERM, and SIGKILL
    // when it is still there 2 s later.
    void Stop();
    // Starts it again under the same name; true once it answers.
    bool Start();

private:
    std::string name_;
    unsigned periodFrames_;
    pid_t pid_ = -1;
    bool running_ = false;
};

// A controller whose ports come and go, the way MIDI devices are plugged in and pulled out. Each
// device is a JACK client of its own, named "<controller>-<client>", whose ports are registered
// before it is activated and which leaves with all of them: libjack is not safe against a client
// registering or unregistering ports while its notification thread runs. A port is known by its
// key: the client's name for a client of one port ("out", or "in"), "<client>:<port>" for a port of
// a client of several. Send queues raw messages that the port's process callback writes in the
// next cycle.
class JackController {
public:
    explicit JackController(std::string name = "controller");
    ~JackController();
    JackController(const JackController&) = delete;
    JackController& operator=(const JackController&) = delete;

    // True when the server answers.
    bool IsConnected() const { return connected_; }
    // Adds a client with one MIDI port: an output unless input is set.
    bool AddPort(const std::string& name, bool input = false);
    bool AddAudioOutput(const std::string& name);
    // Adds one client with a MIDI output port of each name.
    bool AddClient(const std::string& client, const std::vector<std::string>& ports);
    // The client leaves, with all of its ports.
    bool RemovePort(const std::string& client) { return RemoveClient(client); }
    bool RemoveClient(const std::string& client);
    // The full JACK name of an output port, which is also its device name.
    std::string FullName(const std::string& key) const;
    void Send(const std::string& key, std::vector<unsigned char> bytes);
    // Queues all the messages at once, so that they are written in one cycle.
    void SendAll(const std::string& key, std::vector<std::vector<unsigned char>> messages);
    // Each time the port becomes connected, these messages are written in the first cycle that
    // finds it connected, as a controller that plays as soon as it is heard would.
    void PlayOnConnect(const std::string& key, std::vector<std::vector<unsigned char>> messages);
    // The connections of the port as the server sees them now.
    int Connections(const std::string& key);
    // After the server has gone: each client is given up, while no server runs. A client that
    // heard its server shut down is not closed here: libjack frees the clients of a dead server
    // itself when the process opens its next client, and a close of one from this thread while
    // the MIDI service's thread closes its own client of that server can deadlock inside libjack.
    void Release();
    // After the server started again: each client is opened again on the new server.
    bool Rejoin();
    // Returns once every queued message has been written into a cycle (or, for a port that
    // cannot play, once a cycle has taken it).
    bool WaitUntilSent();

private:
    struct PortPlan {
        std::string Key;
        std::string Name; // the port's short name in its client
        const char* Type = JACK_DEFAULT_MIDI_TYPE;
        unsigned long Flags = JackPortIsOutput;
        std::vector<std::vector<unsigned char>> OnConnect;
    };
    struct Port {
        PortPlan Plan;
        jack_port_t* Handle = nullptr;
        bool MidiOutput = false;
        bool WasConnected = false;                       // process thread only
        std::vector<std::vector<unsigned char>> Pending; // guarded by the owner's mutex
    };
    struct Client {
        JackController* Owner = nullptr;
        std::string Name;
        jack_client_t* Handle = nullptr;
        std::vector<Port> Ports;
        std::atomic<bool> ServerGone{false};
    };
    static PortPlan MakePlan(std::string key, std::string name, const char* type,
                             unsigned long flags);
    bool Add(const std::string& client, std::vector<PortPlan> ports);
    std::string ClientName(const std::string& client) const { return name_ + "-" + client; }
    // The port of a key, or none; with the owner's mutex held.
    Port* Find(const std::string& key);
    static bool CloseClient(Client& client);
    static int OnProcess(jack_nframes_t frames, void* client);
    static void OnShutdown(void* client);

    const std::string name_;
    bool connected_ = false;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Client>> clients_;
};

} // namespace nkmidi::test
