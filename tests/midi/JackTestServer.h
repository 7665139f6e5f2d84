// A JACK server of a test's own (dummy driver, no sound card) and a controller client that
// plays MIDI into it through output ports.
#pragma once

#include <jack/jack.h>

#include <sys/types.h>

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

    // Ends the server, as when it is killed, and waits until it has gone.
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
// port is a JACK client of its own, named "<controller>-<port>" with one port "out" (or "in"),
// opened when the port is added and closed when it is removed: libjack is not safe against a
// client registering or unregistering ports while its notification thread runs. Send queues raw
// messages that the port's process callback writes in the next cycle.
class JackController {
public:
    explicit JackController(std::string name = "controller");
    ~JackController();
    JackController(const JackController&) = delete;
    JackController& operator=(const JackController&) = delete;

    // True when the server answers.
    bool IsConnected() const { return connected_; }
    // Adds a MIDI port: an output unless input is set.
    bool AddPort(const std::string& name, bool input = false);
    bool AddAudioOutput(const std::string& name);
    bool RemovePort(const std::string& name);
    // The full JACK name of an output port, which is also its device name.
    std::string FullName(const std::string& name) const;
    void Send(const std::string& port, std::vector<unsigned char> bytes);
    // Queues all the messages at once, so that they are written in one cycle.
    void SendAll(const std::string& port, std::vector<std::vector<unsigned char>> messages);
    // After the server has gone: each port's client is closed, while no server runs.
    void Release();
    // After the server started again: each port's client is opened again on the new server.
    bool Rejoin();
    // Returns once every queued message has been written into a cycle.
    bool WaitUntilSent();

private:
    struct Port {
        JackController* Owner;
        std::string Name;
        jack_client_t* Client = nullptr;
        jack_port_t* Handle = nullptr;
        bool MidiOutput = false;
        const char* Type = JACK_DEFAULT_MIDI_TYPE;
        unsigned long Flags = JackPortIsOutput;
        std::vector<std::vector<unsigned char>> Pending; // guarded by the owner's mutex
    };
    bool Add(const std::string& name, const char* type, unsigned long flags);
    std::string ClientName(const std::string& port) const { return name_ + "-" + port; }
    static bool CloseClient(Port& port);
    static int OnProcess(jack_nframes_t frames, void* port);

    const std::string name_;
    bool connected_ = false;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Port>> ports_;
};

} // namespace nkmidi::test
