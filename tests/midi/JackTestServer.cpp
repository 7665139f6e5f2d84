#include "JackTestServer.h"

#include <jack/midiport.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace nkmidi::test {
namespace {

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
    const std::string log = "/tmp/" + name_ + ".log";
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int spawned = posix_spawnp(&pid_, "jackd", &actions, nullptr,
                                     const_cast<char* const*>(arguments), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        pid_ = -1;
        return false;
    }
    // The server takes a moment to start; a server that ended or never answers fails the test.
    // 20 s: only a hang reaches it, also under the sanitizers on a loaded machine.
    bool ended = false;
    for (int attempt = 0; attempt < 400 && !running_ && !ended; ++attempt) {
        running_ = ServerAnswers();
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
}

JackTestServer::~JackTestServer() {
    Stop();
}

JackController::JackController(std::string name) : name_(std::move(name)) {
    connected_ = ServerAnswers();
}

JackController::~JackController() {
    for (const auto& client : clients_) {
        CloseClient(*client);
    }
}

std::string JackController::FullName(const std::string& key) const {
    return key.find(':') == std::string::npos ? ClientName(key) + ":out" : ClientName(key);
}

bool JackController::CloseClient(Client& client) {
    if (client.Handle == nullptr) {
        return true;
    }
    jack_deactivate(client.Handle);
    const bool closed = jack_client_close(client.Handle) == 0;
    client.Handle = nullptr;
    return closed;
}

JackController::PortPlan JackController::MakePlan(std::string key, std::string name,
                                                  const char* type, unsigned long flags) {
    PortPlan plan;
    plan.Key = std::move(key);
    plan.Name = std::move(name);
    plan.Type = type;
    plan.Flags = flags;
    return plan;
}

bool JackController::AddPort(const std::string& name, bool input) {
    return Add(name, {MakePlan(name, input ? "in" : "out", JACK_DEFAULT_MIDI_TYPE,
                               input ? JackPortIsInput : JackPortIsOutput)});
}

bool JackController::AddAudioOutput(const std::string& name) {
    return Add(name, {MakePlan(name, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput)});
}

bool JackController::AddClient(const std::string& client, const std::vector<std::string>& ports) {
    std::vector<PortPlan> plans;
    for (const auto& port : ports) {
        plans.push_back(
            MakePlan(client + ":" + port, port, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput));
    }
    return Add(client, std::move(plans));
}

bool JackController::Add(const std::string& name, std::vector<PortPlan> ports) {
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
    jack_on_shutdown(client->Handle, OnShutdown, client.get());
    if (jack_activate(client->Handle) != 0) {
        jack_client_close(client->Handle);
        return false;
    }
    std::lock_guard lock(mutex_);
    clients_.push_back(std::move(client));
    return true;
}

bool JackController::RemoveClient(const std::string& name) {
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

JackController::Port* JackController::Find(const std::string& key) {
    for (const auto& client : clients_) {
        for (auto& port : client->Ports) {
            if (port.Plan.Key == key) {
                return &port;
            }
        }
    }
    return nullptr;
}

void JackController::Send(const std::string& key, std::vector<unsigned char> bytes) {
    std::lock_guard lock(mutex_);
    if (Port* port = Find(key)) {
        port->Pending.push_back(std::move(bytes));
    }
}

void JackController::SendAll(const std::string& key,
                             std::vector<std::vector<unsigned char>> messages) {
    std::lock_guard lock(mutex_);
    if (Port* port = Find(key)) {
        for (auto& bytes : messages) {
            port->Pending.push_back(std::move(bytes));
        }
    }
}

void JackController::PlayOnConnect(const std::string& key,
                                   std::vector<std::vector<unsigned char>> messages) {
    std::lock_guard lock(mutex_);
    if (Port* port = Find(key)) {
        port->Plan.OnConnect = std::move(messages);
    }
}

int JackController::Connections(const std::string& key) {
    std::lock_guard lock(mutex_);
    const Port* port = Find(key);
    return port != nullptr && port->Handle != nullptr ? jack_port_connected(port->Handle) : 0;
}

void JackController::OnShutdown(void* client) {
    static_cast<Client*>(client)->ServerGone.store(true);
}

void JackController::Release() {
    std::lock_guard lock(mutex_);
    for (const auto& client : clients_) {
        if (client->Handle != nullptr && !client->ServerGone.load()) {
            jack_client_close(client->Handle);
        }
        client->Handle = nullptr;
        for (auto& port : client->Ports) {
            port.Handle = nullptr;
        }
    }
}

bool JackController::Rejoin() {
    std::vector<std::unique_ptr<Client>> old;
    {
        std::lock_guard lock(mutex_);
        old.swap(clients_);
    }
    bool rejoined = true;
    for (const auto& client : old) {
        std::vector<PortPlan> plans;
        for (const auto& port : client->Ports) {
            plans.push_back(port.Plan);
        }
        rejoined = Add(client->Name, std::move(plans)) && rejoined;
    }
    connected_ = ServerAnswers();
    return rejoined && connected_;
}

bool JackController::WaitUntilSent() {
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
int JackController::OnProcess(jack_nframes_t frames, void* self) {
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

} // namespace nkmidi::test
