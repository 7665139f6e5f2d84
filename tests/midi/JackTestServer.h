// A JACK server of a test's own (dummy driver, no sound card) and a controller client that
// plays MIDI into it through output ports.
#pragma once

#include <jack/jack.h>

#include <sys/types.h>

#include <string>
#include <utility>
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
    // Starts it again under the same name without asking whether it answers, for a test whose
    // program under test looks for the server by itself. The test then opens no client until
    // the program has found it: libjack's table of the clients' wake-up signals, one per
    // process, can keep the signal of a client of another process that just closed (the
    // program's probe client) for a client the process opens next in the same place, which
    // then never wakes, and the server stalls waiting for it.
    bool Launch();

private:
    // Waits until the server answers; false (with jackd's own words on standard error) when it
    // ended or never answered.
    bool WaitUntilAnswering();
    std::string LogPath() const { return "/tmp/" + name_ + ".log"; }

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
//
// The clients live in a process of their own, this test program started again as the
// controller, which does what it is told over a pipe, as a device's client is another program's
// in real use. In the test's own process, libjack would share its state between them and the
// clients of the program under test: after a server's end, freeing or closing the dead clients
// of one beside the other's crashes, aborts or deadlocks inside libjack.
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
    // After the server has gone: the controller's process ends, and its clients with it.
    void Release();
    // After the server started again: a new controller process opens each client again.
    bool Rejoin();
    // Returns once every queued message has been written into a cycle (or, for a port that
    // cannot play, once a cycle has taken it).
    bool WaitUntilSent();

    // In the controller's process: serves the commands of the test's process on the channel,
    // then ends the process. Called before main when the program was started as a controller.
    [[noreturn]] static void Serve(const std::string& name, int channel);

private:
    // Starts the controller's process; false when it does not run or its server does not
    // answer.
    bool Launch();
    // Closes the channel and waits until the controller's process has ended.
    void End();
    // Sends one command line and gives the answer line; empty when the process is gone.
    std::string Ask(const std::string& command);
    // Sends one command whose answer says whether it was done.
    bool Tell(const std::string& command) { return Ask(command) == "1"; }
    // Adds a client by the command, and keeps the command for a new process.
    bool Add(const std::string& client, const std::string& command);

    const std::string name_;
    bool connected_ = false;
    pid_t pid_ = -1;
    int channel_ = -1; // to the controller's process and back
    // What makes the clients as they are now, in order, to be done again by a new process: the
    // adding command of each client there is and the messages to play on connecting.
    std::vector<std::pair<std::string, std::string>> clients_;   // client name, its command
    std::vector<std::pair<std::string, std::string>> onConnect_; // key, its command
};

} // namespace nkmidi::test
