// A JACK server of a test's own (dummy driver, no sound card) and a controller client that
// plays MIDI into it through output ports.
#pragma once

#include <jack/jack.h>

#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace nkmidi::test {

// Starts `jackd --no-realtime -d dummy` under a unique server name and points this process's
// JACK clients at it through JACK_DEFAULT_SERVER. Stops it by its process id.
class JackTestServer {
public:
    JackTestServer();
    ~JackTestServer();
    JackTestServer(const JackTestServer&) = delete;
    JackTestServer& operator=(const JackTestServer&) = delete;

    bool IsRunning() const { return running_; }
    const std::string& Name() const { return name_; }

private:
    std::string name_;
    pid_t pid_ = -1;
    bool running_ = false;
};

// A client with MIDI output ports; Send queues raw messages that its process callback writes
// into the port in the next cycle.
class JackController {
public:
    explicit JackController(const char* name = "controller");
    ~JackController();
    JackController(const JackController&) = delete;
    JackController& operator=(const JackController&) = delete;

    bool IsConnected() const { return client_ != nullptr; }
    // Registers a MIDI port: an output unless input is set.
    bool AddPort(const std::string& name, bool input = false);
    bool AddAudioOutput(const std::string& name);
    bool RemovePort(const std::string& name);
    void Send(const std::string& port, std::vector<unsigned char> bytes);
    // Returns once every queued message has been written into a cycle.
    bool WaitUntilSent();

private:
    struct Port {
        std::string Name;
        jack_port_t* Handle;
        bool Output;
    };
    struct Pending {
        jack_port_t* Port;
        std::vector<unsigned char> Bytes;
    };
    static int OnProcess(jack_nframes_t frames, void* self);

    jack_client_t* client_ = nullptr;
    std::mutex mutex_;
    std::vector<Port> ports_;
    std::vector<Pending> pending_;
};

} // namespace nkmidi::test
