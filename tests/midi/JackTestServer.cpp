#include "JackTestServer.h"

#include <jack/midiport.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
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

} // namespace

JackTestServer::JackTestServer(unsigned periodFrames)
    : name_("nktest" + std::to_string(getpid())), periodFrames_(periodFrames) {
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
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&pid_, "jackd", &actions, nullptr,
                                     const_cast<char* const*>(arguments), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        pid_ = -1;
        return false;
    }
    // The server takes a moment to start; a server that never answers fails the test.
    for (int attempt = 0; attempt < 200 && !running_; ++attempt) {
        running_ = ServerAnswers();
        if (!running_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    return running_;
}

void JackTestServer::Stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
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
    for (const auto& port : ports_) {
        CloseClient(*port);
    }
}

std::string JackController::FullName(const std::string& name) const {
    return ClientName(name) + ":out";
}

bool JackController::CloseClient(Port& port) {
    if (port.Client == nullptr) {
        return true;
    }
    jack_deactivate(port.Client);
    return jack_client_close(port.Client) == 0;
}

bool JackController::AddPort(const std::string& name, bool input) {
    return Add(name, JACK_DEFAULT_MIDI_TYPE, input ? JackPortIsInput : JackPortIsOutput);
}

bool JackController::AddAudioOutput(const std::string& name) {
    return Add(name, JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
}

bool JackController::Add(const std::string& name, const char* type, unsigned long flags) {
    auto port = std::make_unique<Port>();
    port->Owner = this;
    port->Name = name;
    port->MidiOutput = std::strcmp(type, JACK_DEFAULT_MIDI_TYPE) == 0 && flags == JackPortIsOutput;
    port->Type = type;
    port->Flags = flags;
    const std::string clientName = ClientName(name);
    // The server may still be releasing the name of a port that was just removed.
    for (int attempt = 0; attempt < 100 && port->Client == nullptr; ++attempt) {
        jack_status_t status{};
        port->Client = jack_client_open(
            clientName.c_str(), static_cast<jack_options_t>(JackNoStartServer | JackUseExactName),
            &status);
        if (port->Client == nullptr) {
            std::fprintf(stderr, "opening %s failed (status 0x%x), trying again\n",
                         clientName.c_str(), static_cast<unsigned>(status));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (port->Client == nullptr) {
        return false;
    }
    jack_set_process_callback(port->Client, OnProcess, port.get());
    const char* portName = (flags & JackPortIsInput) != 0 ? "in" : "out";
    port->Handle = jack_port_register(port->Client, portName, type, flags, 0);
    if (port->Handle == nullptr || jack_activate(port->Client) != 0) {
        jack_client_close(port->Client);
        return false;
    }
    std::lock_guard lock(mutex_);
    ports_.push_back(std::move(port));
    return true;
}

bool JackController::RemovePort(const std::string& name) {
    std::unique_ptr<Port> port;
    {
        std::lock_guard lock(mutex_);
        auto found = std::find_if(ports_.begin(), ports_.end(),
                                  [&](const auto& p) { return p->Name == name; });
        if (found == ports_.end()) {
            return false;
        }
        port = std::move(*found);
        ports_.erase(found);
    }
    return CloseClient(*port);
}

void JackController::Send(const std::string& port, std::vector<unsigned char> bytes) {
    std::lock_guard lock(mutex_);
    for (const auto& p : ports_) {
        if (p->Name == port) {
            p->Pending.push_back(std::move(bytes));
            return;
        }
    }
}

void JackController::SendAll(const std::string& port,
                             std::vector<std::vector<unsigned char>> messages) {
    std::lock_guard lock(mutex_);
    for (const auto& p : ports_) {
        if (p->Name == port) {
            for (auto& bytes : messages) {
                p->Pending.push_back(std::move(bytes));
            }
            return;
        }
    }
}

void JackController::Release() {
    std::lock_guard lock(mutex_);
    for (const auto& port : ports_) {
        if (port->Client != nullptr) {
            jack_client_close(port->Client);
            port->Client = nullptr;
        }
    }
}

bool JackController::Rejoin() {
    std::vector<std::unique_ptr<Port>> old;
    {
        std::lock_guard lock(mutex_);
        old.swap(ports_);
    }
    bool rejoined = true;
    for (const auto& port : old) {
        rejoined = Add(port->Name, port->Type, port->Flags) && rejoined;
    }
    connected_ = ServerAnswers();
    return rejoined && connected_;
}

bool JackController::WaitUntilSent() {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        {
            std::lock_guard lock(mutex_);
            if (std::all_of(ports_.begin(), ports_.end(),
                            [](const auto& p) { return p->Pending.empty(); })) {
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
    auto& port = *static_cast<Port*>(self);
    if (!port.MidiOutput) {
        return 0;
    }
    std::lock_guard lock(port.Owner->mutex_);
    void* buffer = jack_port_get_buffer(port.Handle, frames);
    jack_midi_clear_buffer(buffer);
    jack_nframes_t time = 0;
    for (const auto& message : port.Pending) {
        jack_midi_event_write(buffer, std::min(time++, frames - 1), message.data(), message.size());
    }
    port.Pending.clear();
    return 0;
}

} // namespace nkmidi::test
