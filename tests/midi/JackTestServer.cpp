#include "JackTestServer.h"

#include <jack/midiport.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

extern char** environ;

namespace nkmidi::test {
namespace {

bool ServerAnswersApart();

// Probes by opening and closing a short-lived client. JackNoStartServer makes the open fail
// instead of launching a server, so null means that none is reachable under JACK_DEFAULT_SERVER.
bool ServerAnswers() {
    jack_status_t status{};
    jack_client_t* probe = jack_client_open("probe", JackNoStartServer, &status);
    if (probe == nullptr) {
        return false;
    }
    jack_client_close(probe);
    return true;
}

// JACK names the socket on which a client hears from its server after the user and the
// client's name alone, and keeps one registry of a few servers for the whole machine, both in
// /dev/shm. Test programs that run at the same time elsewhere on the machine, each with a
// server of its own, take each other's sockets when their clients share a name (the client then
// hears another server's notices, its server fails to open it or stalls waiting for it), and
// fill the registry ("Too many servers already active"). The test program, its server and the
// programs it starts get a /dev/shm of their own: an empty memory file system in a mount
// namespace of their own. Without the right to make one (not root), the machine's is used.
void UseOwnSharedMemoryFolder() {
    static const bool own =
        ::unshare(CLONE_NEWNS) == 0 &&
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
        ::mount("tmpfs", "/dev/shm", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") == 0;
    static_cast<void>(own);
}

// A name no earlier server of this machine had: process ids come round again, and JACK's server
// registry may still hold the entry of a killed server of a reused name, with the process id of
// what now runs there, which makes the new server refuse to start as if it were already running.
std::string UniqueServerName() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return "nktest" + std::to_string(getpid()) + "-" +
           std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now).count() %
                          1000000000);
}

// What jackd wrote, for a server that did not start.
std::string ReadLog(const std::string& path) {
    std::string text;
    if (FILE* log = std::fopen(path.c_str(), "r")) {
        char buffer[512];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, log)) > 0;) {
            text.append(buffer, got);
        }
        std::fclose(log);
    }
    return text;
}

} // namespace

JackTestServer::JackTestServer(unsigned periodFrames)
    : name_(UniqueServerName()), periodFrames_(periodFrames) {
    UseOwnSharedMemoryFolder();
    setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
    setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    Start();
}

bool JackTestServer::Start() {
    return Launch() && WaitUntilAnswering();
}

bool JackTestServer::Launch() {
    // Synchronous mode and a long client time-out: a client that is slow on a loaded machine or
    // under a sanitizer neither overlaps the next cycle (whose writer clears the buffer it still
    // reads) nor loses cycles, since the tests check every message. Cycles of about 11 ms keep
    // the many client openings and closings of the hot-plug tests short (each waits a cycle).
    const std::string period = std::to_string(periodFrames_);
    const char* arguments[] = {"jackd", "-n",    name_.c_str(),  "--no-realtime", "-S",
                               "-t",    "10000", "-d",           "dummy",         "-r",
                               "48000", "-p",    period.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, LogPath().c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int spawned = posix_spawnp(&pid_, "jackd", &actions, nullptr,
                                     const_cast<char* const*>(arguments), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        pid_ = -1;
        return false;
    }
    running_ = true;
    return true;
}

bool JackTestServer::WaitUntilAnswering() {
    const std::string log = LogPath();
    running_ = false;
    // The server takes a moment to start; a server that ended or never answers fails the test.
    // 20 s: only a hang reaches it, also under the sanitizers on a loaded machine.
    bool ended = false;
    for (int attempt = 0; attempt < 400 && !running_ && !ended; ++attempt) {
        running_ = ServerAnswersApart();
        if (!running_) {
            int status = 0;
            ended = waitpid(pid_, &status, WNOHANG) == pid_;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    if (!running_) {
        std::fprintf(stderr, "jackd %s %s; it wrote:\n%s\n", name_.c_str(),
                     ended ? "ended" : "did not answer in 20 s", ReadLog(log).c_str());
        if (ended) {
            pid_ = -1;
        }
    }
    std::remove(log.c_str());
    return running_;
}

// jackd may take its time to end (it waits for clients to leave, or hangs in its own shutdown):
// after 2 s it is killed. How long a stop took is told on standard error when it took over a
// second, so that a slow test shows where its time went.
void JackTestServer::Stop() {
    if (pid_ > 0) {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        kill(pid_, SIGTERM);
        bool killed = false;
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (!killed && Clock::now() - start > std::chrono::seconds(2)) {
                kill(pid_, SIGKILL);
                killed = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const auto took = std::chrono::duration<double>(Clock::now() - start).count();
        if (took > 1.0) {
            std::fprintf(stderr, "jackd %s took %.1f s to stop%s\n", name_.c_str(), took,
                         killed ? " (killed after 2 s)" : "");
        }
    }
    pid_ = -1;
    running_ = false;
    std::remove(LogPath().c_str());
}

JackTestServer::~JackTestServer() {
    Stop();
}

namespace {

// The controller's clients, in the controller's own process.
class ControllerClients {
public:
    explicit ControllerClients(std::string name);
    ~ControllerClients();
    ControllerClients(const ControllerClients&) = delete;
    ControllerClients& operator=(const ControllerClients&) = delete;

    bool IsConnected() const { return connected_; }
    bool AddPort(const std::string& name, bool input = false);
    bool AddAudioOutput(const std::string& name);
    bool AddClient(const std::string& client, const std::vector<std::string>& ports);
    bool RemoveClient(const std::string& client);
    void SendAll(const std::string& key, std::vector<std::vector<unsigned char>> messages);
    void PlayOnConnect(const std::string& key, std::vector<std::vector<unsigned char>> messages);
    int Connections(const std::string& key);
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
        ControllerClients* Owner = nullptr;
        std::string Name;
        jack_client_t* Handle = nullptr;
        std::vector<Port> Ports;
    };
    static PortPlan MakePlan(std::string key, std::string name, const char* type,
                             unsigned long flags);
    bool Add(const std::string& client, std::vector<PortPlan> ports);
    std::string ClientName(const std::string& client) const { return name_ + "-" + client; }
    // The port of a key, or none; with the owner's mutex held.
    Port* Find(const std::string& key);
    static bool CloseClient(Client& client);
    static int OnProcess(jack_nframes_t frames, void* client);

    const std::string name_;
    bool connected_ = false;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Client>> clients_;
};

ControllerClients::ControllerClients(std::string name) : name_(std::move(name)) {
    connected_ = ServerAnswers();
}

ControllerClients::~ControllerClients() {
    for (const auto& client : clients_) {
        CloseClient(*client);
    }
}

bool ControllerClients::CloseClient(Client& client) {
    if (client.Handle == nullptr) {
        return true;
    }
    jack_deactivate(client.Handle);
    const bool closed = jack_client_close(client.Handle) == 0;
    client.Handle = nullptr;
    return closed;
}

ControllerClients::PortPlan ControllerClients::MakePlan(std::string key, std::string name,
                                                        const char* type, unsigned long flags) {
    PortPlan plan;
    plan.Key = std::move(key);
    plan.Name = std::move(name);
    plan.Type = type;
    plan.Flags = flags;
    return plan;
}

bool ControllerClients::AddPort(const std::string& name, bool input) {
    return Add(name, {MakePlan(name, input ? "in" : "out", JACK_DEFAULT_MIDI_TYPE,
                               input ? JackPortIsInput : JackPortIsOutput)});
}

bool ControllerClients::AddAudioOutput(const std::string& name) {
    return Add(name, {MakePlan(name, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput)});
}

bool ControllerClients::AddClient(const std::string& client,
                                  const std::vector<std::string>& ports) {
    std::vector<PortPlan> plans;
    for (const auto& port : ports) {
        plans.push_back(
            MakePlan(client + ":" + port, port, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput));
    }
    return Add(client, std::move(plans));
}

bool ControllerClients::Add(const std::string& name, std::vector<PortPlan> ports) {
    auto client = std::make_unique<Client>();
    client->Owner = this;
    client->Name = name;
    const std::string clientName = ClientName(name);
    // The server may still be releasing the name of a client that just left.
    for (int attempt = 0; attempt < 2000 && client->Handle == nullptr; ++attempt) {
        jack_status_t status{};
        client->Handle = jack_client_open(
            clientName.c_str(), static_cast<jack_options_t>(JackNoStartServer | JackUseExactName),
            &status);
        if (client->Handle == nullptr) {
            std::fprintf(stderr, "opening %s failed (status 0x%x), trying again\n",
                         clientName.c_str(), static_cast<unsigned>(status));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (client->Handle == nullptr) {
        return false;
    }
    // Every port is registered before the client is activated; the list never changes after.
    client->Ports.reserve(ports.size());
    for (auto& plan : ports) {
        Port port;
        port.MidiOutput =
            std::strcmp(plan.Type, JACK_DEFAULT_MIDI_TYPE) == 0 && plan.Flags == JackPortIsOutput;
        port.Handle =
            jack_port_register(client->Handle, plan.Name.c_str(), plan.Type, plan.Flags, 0);
        port.Plan = std::move(plan);
        if (port.Handle == nullptr) {
            jack_client_close(client->Handle);
            return false;
        }
        client->Ports.push_back(std::move(port));
    }
    jack_set_process_callback(client->Handle, OnProcess, client.get());
    if (jack_activate(client->Handle) != 0) {
        jack_client_close(client->Handle);
        return false;
    }
    std::lock_guard lock(mutex_);
    clients_.push_back(std::move(client));
    return true;
}

bool ControllerClients::RemoveClient(const std::string& name) {
    std::unique_ptr<Client> client;
    {
        std::lock_guard lock(mutex_);
        auto found = std::find_if(clients_.begin(), clients_.end(),
                                  [&](const auto& c) { return c->Name == name; });
        if (found == clients_.end()) {
            return false;
        }
        client = std::move(*found);
        clients_.erase(found);
    }
    return CloseClient(*client);
}

ControllerClients::Port* ControllerClients::Find(const std::string& key) {
    for (const auto& client : clients_) {
        for (auto& port : client->Ports) {
            if (port.Plan.Key == key) {
                return &port;
            }
        }
    }
    return nullptr;
}

void ControllerClients::SendAll(const std::string& key,
                                std::vector<std::vector<unsigned char>> messages) {
    std::lock_guard lock(mutex_);
    if (Port* port = Find(key)) {
        for (auto& bytes : messages) {
            port->Pending.push_back(std::move(bytes));
        }
    }
}

void ControllerClients::PlayOnConnect(const std::string& key,
                                      std::vector<std::vector<unsigned char>> messages) {
    std::lock_guard lock(mutex_);
    if (Port* port = Find(key)) {
        port->Plan.OnConnect = std::move(messages);
    }
}

int ControllerClients::Connections(const std::string& key) {
    std::lock_guard lock(mutex_);
    const Port* port = Find(key);
    return port != nullptr && port->Handle != nullptr ? jack_port_connected(port->Handle) : 0;
}

bool ControllerClients::WaitUntilSent() {
    for (int attempt = 0; attempt < 4000; ++attempt) { // 20 s, a guard against a hang
        {
            std::lock_guard lock(mutex_);
            if (std::all_of(clients_.begin(), clients_.end(), [](const auto& client) {
                    return std::all_of(client->Ports.begin(), client->Ports.end(),
                                       [](const Port& port) { return port.Pending.empty(); });
                })) {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Test code: a cycle may wait a moment for the test's thread, which holds the lock only for
// short list changes and never while it calls JACK. Skipping the cycle instead would leave
// the previous cycle's events in the output buffer, to be read a second time.
int ControllerClients::OnProcess(jack_nframes_t frames, void* self) {
    auto& client = *static_cast<Client*>(self);
    std::lock_guard lock(client.Owner->mutex_);
    for (auto& port : client.Ports) {
        if (!port.MidiOutput) {
            port.Pending.clear(); // what is sent to a port that cannot play marks a cycle
            continue;
        }
        void* buffer = jack_port_get_buffer(port.Handle, frames);
        jack_midi_clear_buffer(buffer);
        jack_nframes_t time = 0;
        const bool connected = jack_port_connected(port.Handle) > 0;
        if (connected && !port.WasConnected) {
            for (const auto& message : port.Plan.OnConnect) {
                jack_midi_event_write(buffer, std::min(time++, frames - 1), message.data(),
                                      message.size());
            }
        }
        port.WasConnected = connected;
        for (const auto& message : port.Pending) {
            jack_midi_event_write(buffer, std::min(time++, frames - 1), message.data(),
                                  message.size());
        }
        port.Pending.clear();
    }
    return 0;
}

// A line of the other side, without its end; empty when the other side is gone.
std::string ReadLine(int channel) {
    std::string line;
    char byte = 0;
    while (::recv(channel, &byte, 1, 0) == 1) {
        if (byte == '\n') {
            return line;
        }
        line += byte;
    }
    return {};
}

void WriteLine(int channel, const std::string& text) {
    const std::string line = text + "\n";
    ::send(channel, line.data(), line.size(), MSG_NOSIGNAL);
}

std::string ToHex(const std::vector<unsigned char>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

std::vector<unsigned char> FromHex(const std::string& text) {
    std::vector<unsigned char> bytes;
    for (std::size_t at = 0; at + 1 < text.size(); at += 2) {
        bytes.push_back(static_cast<unsigned char>(std::stoi(text.substr(at, 2), nullptr, 16)));
    }
    return bytes;
}

std::string MessagesText(const std::vector<std::vector<unsigned char>>& messages) {
    std::string text;
    for (const auto& message : messages) {
        text += " " + ToHex(message);
    }
    return text;
}

// Where a test program started again as a controller finds its channel to the test's process.
constexpr int kControllerChannel = 3;
constexpr const char* kControllerVariable = "NK_JACK_CONTROLLER";
constexpr const char* kProbeVariable = "NK_JACK_PROBE";

// A test program started again as a controller serves, or as a probe asks whether the server
// answers, before its main and instead of testing.
[[maybe_unused]] const bool kStartedAgain = [] {
    if (const char* name = std::getenv(kControllerVariable)) {
        JackController::Serve(name, kControllerChannel);
    }
    if (std::getenv(kProbeVariable) != nullptr) {
        ::_exit(ServerAnswers() ? 0 : 1);
    }
    return false;
}();

// Starts this test program again with the variable set, and the descriptor, if any, as
// kControllerChannel; the process id, or -1.
pid_t StartAgain(const std::string& variable, int channel = -1) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        variables.emplace_back(*entry);
    }
    variables.push_back(variable);
    std::vector<char*> environment;
    for (auto& entry : variables) {
        environment.push_back(entry.data());
    }
    environment.push_back(nullptr);
    char program[] = "/proc/self/exe";
    char* arguments[] = {program, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (channel >= 0) {
        posix_spawn_file_actions_adddup2(&actions, channel, kControllerChannel);
    }
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, program, &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// Whether the server answers a client of a process of its own: a probe client opened and
// closed in the test's process, beside the clients of the program under test, can leave
// libjack's lock held (libjack cancels the notice thread of a client it closes, also while that
// thread handles another client's arrival inside the lock).
bool ServerAnswersApart() {
    const pid_t probe = StartAgain(std::string(kProbeVariable) + "=1");
    int status = 0;
    return probe > 0 && ::waitpid(probe, &status, 0) == probe && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

} // namespace

void JackController::Serve(const std::string& name, int channel) {
    auto clients = std::make_unique<ControllerClients>(name);
    WriteLine(channel, clients->IsConnected() ? "1" : "0");
    for (std::string line; !(line = ReadLine(channel)).empty();) {
        std::istringstream words(line);
        std::string verb;
        std::string key;
        words >> verb >> key;
        std::vector<std::string> rest;
        for (std::string word; words >> word;) {
            rest.push_back(word);
        }
        const auto messages = [&rest] {
            std::vector<std::vector<unsigned char>> list;
            for (const auto& word : rest) {
                list.push_back(FromHex(word));
            }
            return list;
        };
        bool done = true;
        if (verb == "release") {
            // Its server is gone: the clients go with the process, untouched, and at once,
            // without an exit's clean-ups (a sanitizer's look at the clients' threads takes a
            // second).
            ::kill(::getpid(), SIGKILL);
            ::_exit(0);
        } else if (verb == "quit") {
            clients.reset();
            WriteLine(channel, "1");
            ::_exit(0);
        } else if (verb == "port") {
            done = clients->AddPort(key, !rest.empty() && rest[0] == "in");
        } else if (verb == "audio") {
            done = clients->AddAudioOutput(key);
        } else if (verb == "client") {
            done = clients->AddClient(key, rest);
        } else if (verb == "remove") {
            done = clients->RemoveClient(key);
        } else if (verb == "send") {
            clients->SendAll(key, messages());
        } else if (verb == "onconnect") {
            clients->PlayOnConnect(key, messages());
        } else if (verb == "connections") {
            WriteLine(channel, std::to_string(clients->Connections(key)));
            continue;
        } else if (verb == "wait") {
            done = clients->WaitUntilSent();
        }
        WriteLine(channel, done ? "1" : "0");
    }
    // The test's process is gone.
    clients.reset();
    ::_exit(0);
}

JackController::JackController(std::string name) : name_(std::move(name)) {
    connected_ = Launch();
}

JackController::~JackController() {
    if (pid_ > 0) {
        Ask("quit");
        End();
    }
}

bool JackController::Launch() {
    int channels[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channels) != 0) {
        return false;
    }
    pid_ = StartAgain(std::string(kControllerVariable) + "=" + name_, channels[1]);
    ::close(channels[1]);
    if (pid_ < 0) {
        ::close(channels[0]);
        return false;
    }
    channel_ = channels[0];
    return ReadLine(channel_) == "1";
}

void JackController::End() {
    ::close(channel_);
    channel_ = -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

std::string JackController::Ask(const std::string& command) {
    if (channel_ < 0) {
        return {};
    }
    WriteLine(channel_, command);
    return ReadLine(channel_);
}

std::string JackController::FullName(const std::string& key) const {
    const std::string client = name_ + "-" + key;
    return key.find(':') == std::string::npos ? client + ":out" : client;
}

bool JackController::Add(const std::string& client, const std::string& command) {
    if (!Tell(command)) {
        return false;
    }
    clients_.emplace_back(client, command);
    return true;
}

bool JackController::AddPort(const std::string& name, bool input) {
    return Add(name, "port " + name + (input ? " in" : " out"));
}

bool JackController::AddAudioOutput(const std::string& name) {
    return Add(name, "audio " + name);
}

bool JackController::AddClient(const std::string& client, const std::vector<std::string>& ports) {
    std::string command = "client " + client;
    for (const auto& port : ports) {
        command += " " + port;
    }
    return Add(client, command);
}

bool JackController::RemoveClient(const std::string& client) {
    std::erase_if(clients_, [&](const auto& entry) { return entry.first == client; });
    std::erase_if(onConnect_, [&](const auto& entry) {
        return entry.first == client || entry.first.rfind(client + ":", 0) == 0;
    });
    return Tell("remove " + client);
}

void JackController::Send(const std::string& key, std::vector<unsigned char> bytes) {
    Ask("send " + key + " " + ToHex(bytes));
}

void JackController::SendAll(const std::string& key,
                             std::vector<std::vector<unsigned char>> messages) {
    Ask("send " + key + MessagesText(messages));
}

void JackController::PlayOnConnect(const std::string& key,
                                   std::vector<std::vector<unsigned char>> messages) {
    const std::string command = "onconnect " + key + MessagesText(messages);
    std::erase_if(onConnect_, [&](const auto& entry) { return entry.first == key; });
    onConnect_.emplace_back(key, command);
    Ask(command);
}

int JackController::Connections(const std::string& key) {
    const std::string answer = Ask("connections " + key);
    return answer.empty() ? 0 : std::stoi(answer);
}

bool JackController::WaitUntilSent() {
    return Tell("wait");
}

void JackController::Release() {
    if (pid_ > 0) {
        WriteLine(channel_, "release");
        End();
    }
}

bool JackController::Rejoin() {
    if (pid_ > 0) {
        Release();
    }
    connected_ = Launch();
    bool rejoined = connected_;
    for (const auto& [client, command] : clients_) {
        rejoined = Tell(command) && rejoined;
    }
    for (const auto& [key, command] : onConnect_) {
        rejoined = Tell(command) && rejoined;
    }
    return rejoined;
}

} // namespace nkmidi::test
