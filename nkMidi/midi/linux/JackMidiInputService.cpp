#include "midi/linux/JackMidiInputService.h"

#include "midi/ShortMessage.h"
#include "res/Strings.h"

#include <jack/midiport.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace nkmidi {
namespace {

using namespace std::chrono_literals;

constexpr auto kFirstServerProbe = 250ms;
constexpr auto kLongestServerProbeInterval = 5s;

bool IsMidiPort(const jack_port_t* port) {
    const char* type = jack_port_type(port);
    return type != nullptr && std::strcmp(type, JACK_DEFAULT_MIDI_TYPE) == 0;
}

// While a thread opens a client that may find no server, libjack's complaints about it are
// expected and kept off the console; every other message is written as libjack would.
thread_local bool quietJackErrors = false;

// libjack cancels its client thread (pthread_cancel) when a client of a dead server is closed,
// also while that thread runs one of our callbacks. A cancellation must not unwind through our
// code, whose destructors may not be left by an unwinding (the process would end), so each
// callback runs with cancellation held off; a cancellation that came meanwhile takes effect when
// it is allowed again, here, in a frame that may be unwound.
template <typename Body> auto WithoutCancellation(Body body) {
    int previous = PTHREAD_CANCEL_ENABLE;
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &previous);
    if constexpr (std::is_void_v<decltype(body())>) {
        body();
        pthread_setcancelstate(previous, nullptr);
    } else {
        auto result = body();
        pthread_setcancelstate(previous, nullptr);
        return result;
    }
}

void WriteJackError(const char* message) {
    if (!quietJackErrors) {
        std::fprintf(stderr, "%s\n", message);
    }
}

// A client, or none with the reason in status.
jack_client_t* OpenClientQuietly(const char* name, jack_status_t& status) {
    quietJackErrors = true;
    jack_client_t* client = jack_client_open(name, JackNoStartServer, &status);
    quietJackErrors = false;
    return client;
}

} // namespace

JackMidiInputService::JackMidiInputService(std::string clientName)
    : clientName_(std::move(clientName)) {
    jack_set_error_function(WriteJackError);
    jack_set_info_function(WriteJackError);
    awaitThread_ = std::thread([this] { AwaitServerThread(); });
}

JackMidiInputService::~JackMidiInputService() {
    {
        std::lock_guard lock(awaitMutex_);
        ending_ = true;
    }
    awaitChange_.notify_all();
    awaitThread_.join();
    CloseAllInputs();
    std::lock_guard lock(clientMutex_);
    if (client_ != nullptr && !serverGone_.load()) {
        jack_deactivate(client_);
    }
    ReleaseClient();
}

void JackMidiInputService::ReleaseClient() {
    if (client_ != nullptr) {
        jack_client_close(client_);
        client_ = nullptr;
        ownPorts_ = {};
    }
}

bool JackMidiInputService::EnsureClient() {
    if (serverGone_.load()) {
        // The ports of a client whose server is gone go with it: a new client is made only once
        // the program has closed the inputs that used them, and never beside the old client.
        if (inputs_.FindOpen() != nullptr) {
            return false;
        }
        AwaitShutdownThreadEnd();
        ReleaseClient();
        serverGone_.store(false);
    }
    if (client_ != nullptr) {
        return true;
    }
    jack_status_t status{};
    jack_client_t* client = OpenClientQuietly(clientName_.c_str(), status);
    noServer_ = client == nullptr && (status & JackServerFailed) != 0;
    if (client == nullptr) {
        if (noServer_) {
            AwaitServer();
        }
        return false;
    }
    jack_set_process_callback(client, OnProcess, this);
    jack_set_port_registration_callback(client, OnPortRegistration, this);
    jack_set_port_rename_callback(client, OnPortRename, this);
    jack_on_shutdown(client, OnShutdown, this);
    client_ = client;
    if (!RegisterOwnPorts(client) || jack_activate(client) != 0) {
        ReleaseClient();
        return false;
    }
    return true;
}

bool JackMidiInputService::RegisterOwnPorts(jack_client_t* client) {
    for (std::size_t index = 0; index < kMaxInputs; ++index) {
        const std::string name = "in_" + std::to_string(index);
        ownPorts_[index] =
            jack_port_register(client, name.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        if (ownPorts_[index] == nullptr) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> JackMidiInputService::DevicePorts() {
    std::vector<std::string> names;
    if (!EnsureClient()) {
        return names;
    }
    const char** ports = jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
    if (ports == nullptr) {
        return names;
    }
    for (const char** port = ports; *port != nullptr; ++port) {
        const jack_port_t* handle = jack_port_by_name(client_, *port);
        if (handle != nullptr && !jack_port_is_mine(client_, handle)) {
            names.emplace_back(*port);
        }
    }
    jack_free(ports);
    std::sort(names.begin(), names.end());
    return names;
}

unsigned JackMidiInputService::DeviceCount() {
    std::lock_guard lock(clientMutex_);
    return static_cast<unsigned>(DevicePorts().size());
}

MidiResult JackMidiInputService::DeviceName(unsigned device, std::string& name) {
    std::lock_guard lock(clientMutex_);
    auto names = DevicePorts();
    if (device >= names.size()) {
        return MidiResult::BadDeviceId;
    }
    name = std::move(names[device]);
    return MidiResult::Ok;
}

MidiResult JackMidiInputService::Open(MidiInHandle* handle, unsigned device, MidiInProc proc,
                                      void* instance) {
    std::lock_guard lock(clientMutex_);
    const auto names = DevicePorts();
    if (device >= names.size()) {
        return MidiResult::BadDeviceId;
    }
    const auto bind = [&](Input& input) {
        input.SourcePort = jack_port_by_name(client_, names[device].c_str());
        if (input.SourcePort == nullptr) {
            return MidiResult::Failed;
        }
        input.SourceName = names[device];
        return MidiResult::Ok;
    };
    // A port that went away between the listing and now was missed by the notification.
    const auto stillThere = [&](const Input& input) {
        return jack_port_by_name(client_, names[device].c_str()) == input.SourcePort;
    };
    return OpenInput(handle, proc, instance, bind, stillThere);
}

std::optional<unsigned> JackMidiInputService::DeviceNumberOf(MidiInHandle handle) {
    std::lock_guard lock(clientMutex_);
    const Input* input = inputs_.Find(handle);
    if (input == nullptr) {
        return std::nullopt;
    }
    const auto names = DevicePorts();
    const auto found = std::find(names.begin(), names.end(), input->SourceName);
    if (found == names.end()) {
        return std::nullopt;
    }
    return static_cast<unsigned>(found - names.begin());
}

// The connection is made only once the input takes data: whatever the device plays in the first
// cycle of the connection is delivered.
MidiResult JackMidiInputService::Start(MidiInHandle handle) {
    std::lock_guard lock(clientMutex_);
    return StartInput(handle, [this](Input& input) {
        return !serverGone_.load() && client_ != nullptr &&
               jack_connect(client_, input.SourceName.c_str(), jack_port_name(OwnPort(input))) == 0;
    });
}

MidiResult JackMidiInputService::Close(MidiInHandle handle) {
    // No process cycle reads the port for this input once the entry is closed.
    Input* input = inputs_.Close(handle);
    if (input == nullptr) {
        return MidiResult::InvalidHandle;
    }
    input->SourcePort = nullptr;
    std::lock_guard lock(clientMutex_);
    if (!serverGone_.load() && client_ != nullptr) {
        jack_port_disconnect(client_, OwnPort(*input));
    }
    return MidiResult::Ok;
}

int JackMidiInputService::StopNotice() {
    return serverGone_.load() ? IdsJackServerStopped : 0;
}

int JackMidiInputService::AbsenceReason() {
    std::lock_guard lock(clientMutex_);
    EnsureClient();
    return client_ == nullptr && (noServer_ || serverGone_.load()) ? IdsNoJackServer : 0;
}

// JACK's process thread: no locks, no allocation, nothing that waits.
int JackMidiInputService::OnProcess(jack_nframes_t frames, void* self) {
    return WithoutCancellation([&] {
        auto& service = *static_cast<JackMidiInputService*>(self);
        service.inputs_.ForEachInUse([&service, frames](Input& input) {
            if (!input.IsStarted()) {
                return;
            }
            void* buffer = jack_port_get_buffer(service.OwnPort(input), frames);
            const jack_nframes_t count = jack_midi_get_event_count(buffer);
            for (jack_nframes_t index = 0; index < count; ++index) {
                jack_midi_event_t event;
                if (jack_midi_event_get(&event, buffer, index) != 0) {
                    continue;
                }
                if (const auto message = ShortMessageFromBytes(event.buffer, event.size)) {
                    input.DeliverShortMessage(*message);
                }
            }
        });
        return 0;
    });
}

void JackMidiInputService::OnPortRegistration(jack_port_id_t port, int registered, void* self) {
    WithoutCancellation([&] {
        auto& service = *static_cast<JackMidiInputService*>(self);
        const jack_port_t* handle = jack_port_by_id(service.client_, port);
        if (handle == nullptr || jack_port_is_mine(service.client_, handle)) {
            return;
        }
        if (registered) {
            if (IsMidiPort(handle)) {
                service.NotifyDevicesChanged();
            }
            return;
        }
        service.inputs_.ForEachInUse([handle](Input& input) {
            if (input.SourcePort == handle) {
                input.DeliverCloseNotice();
            }
        });
        // The type of a port that is gone can no longer be read.
        service.NotifyDevicesChanged();
    });
}

void JackMidiInputService::OnPortRename(jack_port_id_t port, const char*, const char*, void* self) {
    WithoutCancellation([&] {
        auto& service = *static_cast<JackMidiInputService*>(self);
        const jack_port_t* handle = jack_port_by_id(service.client_, port);
        if (handle != nullptr && IsMidiPort(handle)) {
            service.NotifyDevicesChanged();
        }
    });
}

void JackMidiInputService::OnShutdown(void* self) {
    WithoutCancellation([&] {
        auto& service = *static_cast<JackMidiInputService*>(self);
        service.shutdownThread_.store(static_cast<long>(::syscall(SYS_gettid)));
        service.serverGone_.store(true);
        service.inputs_.ForEachInUse([](Input& input) { input.DeliverCloseNotice(); });
        service.NotifyDevicesChanged();
        {
            std::lock_guard lock(service.awaitMutex_);
            service.releaseDue_ = true;
            service.awaiting_ = true;
        }
        service.awaitChange_.notify_all();
    });
}

void JackMidiInputService::AwaitServer() {
    {
        std::lock_guard lock(awaitMutex_);
        awaiting_ = true;
    }
    awaitChange_.notify_all();
}

// libjack cancels the threads of a client that it closes. The thread that heard the server's
// end is still inside libjack's own handling of it for a moment after OnShutdown has returned,
// holding libjack's lock; cancelled there, it would leave the lock held for good, and every later
// open or close of a client would wait for ever. The client of a server that is gone is therefore
// closed only once that thread has ended, which takes microseconds (2 s at most).
void JackMidiInputService::AwaitShutdownThreadEnd() {
    const long thread = shutdownThread_.exchange(0);
    if (thread == 0) {
        return;
    }
    const std::string task = "/proc/self/task/" + std::to_string(thread);
    struct stat status {};
    for (int attempt = 0; attempt < 400 && ::stat(task.c_str(), &status) == 0; ++attempt) {
        std::this_thread::sleep_for(5ms);
    }
}

void JackMidiInputService::ReleaseDeadClient() {
    std::lock_guard lock(clientMutex_);
    if (serverGone_.load()) {
        AwaitShutdownThreadEnd();
        ReleaseClient();
    }
}

// Asleep until a server is awaited or the client of a server that is gone must be released.
// That client is released at once, even in the middle of waiting for an earlier server: libjack
// closes and frees any client of a dead server by itself as soon as another client of the
// process is opened, which would leave the service with a freed client. Then a probe client at
// growing intervals, and a device change once a server answers. The probe is a client of its
// own, so that the program's client is only ever made on the main window's thread.
void JackMidiInputService::AwaitServerThread() {
    const std::string probeName = clientName_ + "-probe";
    const auto firstInterval =
        std::chrono::duration_cast<std::chrono::milliseconds>(kFirstServerProbe);
    const auto longestInterval =
        std::chrono::duration_cast<std::chrono::milliseconds>(kLongestServerProbeInterval);
    std::unique_lock lock(awaitMutex_);
    auto interval = firstInterval;
    for (;;) {
        awaitChange_.wait(lock, [this] { return ending_ || awaiting_ || releaseDue_; });
        if (ending_) {
            return;
        }
        if (releaseDue_) {
            releaseDue_ = false;
            interval = firstInterval;
            lock.unlock();
            ReleaseDeadClient();
            lock.lock();
            continue;
        }
        if (awaitChange_.wait_for(lock, interval, [this] { return ending_ || releaseDue_; })) {
            continue;
        }
        lock.unlock();
        jack_status_t status{};
        jack_client_t* probe = OpenClientQuietly(probeName.c_str(), status);
        if (probe != nullptr) {
            jack_client_close(probe);
        }
        lock.lock();
        if (probe == nullptr) {
            interval = std::min(interval * 2, longestInterval);
            continue;
        }
        awaiting_ = false;
        interval = firstInterval;
        lock.unlock();
        NotifyDevicesChanged();
        lock.lock();
    }
}

} // namespace nkmidi
