#include "JackTestServer.h"

#include <jack/midiport.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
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

JackTestServer::JackTestServer() : name_("nktest" + std::to_string(getpid())) {
    setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
    setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    // Synchronous mode, long cycles and a long client time-out: a client that is slow on a
    // loaded machine or under a sanitizer neither overlaps the next cycle (whose writer clears
    // the buffer it still reads) nor loses cycles, since the tests check every message.
    const char* arguments[] = {"jackd", "-n",    name_.c_str(), "--no-realtime", "-S",
                               "-t",    "10000", "-d",          "dummy",         "-r",
                               "48000", "-p",    "2048",        nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&pid_, "jackd", &actions, nullptr,
                                     const_cast<char* const*>(arguments), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        pid_ = -1;
        return;
    }
    // The server takes a moment to start; a server that never answers fails the test.
    for (int attempt = 0; attempt < 200 && !running_; ++attempt) {
        running_ = ServerAnswers();
        if (!running_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
}

JackTestServer::~JackTestServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

JackController::JackController(const char* name) {
    jack_status_t status{};
    client_ = jack_client_open(
        name, static_cast<jack_options_t>(JackNoStartServer | JackUseExactName), &status);
    if (client_ == nullptr) {
        return;
    }
    jack_set_process_callback(client_, OnProcess, this);
    if (jack_activate(client_) != 0) {
        jack_client_close(client_);
        client_ = nullptr;
    }
}

JackController::~JackController() {
    if (client_ != nullptr) {
        jack_deactivate(client_);
        jack_client_close(client_);
    }
}

bool JackController::AddPort(const std::string& name, bool input) {
    jack_port_t* port = jack_port_register(client_, name.c_str(), JACK_DEFAULT_MIDI_TYPE,
                                           input ? JackPortIsInput : JackPortIsOutput, 0);
    if (port == nullptr) {
        return false;
    }
    std::lock_guard lock(mutex_);
    ports_.push_back({name, port, !input});
    return true;
}

bool JackController::AddAudioOutput(const std::string& name) {
    return jack_port_register(client_, name.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput,
                              0) != nullptr;
}

bool JackController::RemovePort(const std::string& name) {
    jack_port_t* port = nullptr;
    {
        std::lock_guard lock(mutex_);
        auto found = std::find_if(ports_.begin(), ports_.end(),
                                  [&](const Port& p) { return p.Name == name; });
        if (found == ports_.end()) {
            return false;
        }
        port = found->Handle;
        ports_.erase(found);
        std::erase_if(pending_, [&](const Pending& p) { return p.Port == port; });
    }
    return jack_port_unregister(client_, port) == 0;
}

void JackController::Send(const std::string& port, std::vector<unsigned char> bytes) {
    std::lock_guard lock(mutex_);
    for (const auto& p : ports_) {
        if (p.Name == port) {
            pending_.push_back({p.Handle, std::move(bytes)});
            return;
        }
    }
}

bool JackController::WaitUntilSent() {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        {
            std::lock_guard lock(mutex_);
            if (pending_.empty()) {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Test code: a cycle may wait a moment for the test's thread, which holds the lock only for
// short list changes and never while it calls JACK. Skipping the cycle instead would leave
// the previous cycle's events in the output buffers, to be read a second time.
int JackController::OnProcess(jack_nframes_t frames, void* self) {
    auto& controller = *static_cast<JackController*>(self);
    std::lock_guard lock(controller.mutex_);
    for (const auto& port : controller.ports_) {
        if (port.Output) {
            jack_midi_clear_buffer(jack_port_get_buffer(port.Handle, frames));
        }
    }
    jack_nframes_t time = 0;
    for (const auto& message : controller.pending_) {
        void* buffer = jack_port_get_buffer(message.Port, frames);
        jack_midi_event_write(buffer, std::min(time++, frames - 1), message.Bytes.data(),
                              message.Bytes.size());
    }
    controller.pending_.clear();
    return 0;
}

} // namespace nkmidi::test
