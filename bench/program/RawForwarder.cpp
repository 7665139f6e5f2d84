/*
 * Starts the bench program again as a separate process and holds the forwarding code that this
 * child runs. RunRawForwarder opens a UDP socket and a JACK client, registers one MIDI input per
 * device, connects these to the controller's ports and sleeps until SIGTERM. Meanwhile JACK's own
 * thread calls OnProcess, which sends the three-byte events as datagrams. Both work on one
 * Forwarder on the stack of RunRawForwarder, which is filled before the client is activated and
 * not changed while callbacks run.
 */
#include "RawForwarder.h"

#include "BridgeProcess.h"
#include "PacedController.h"
#include "ProcessRunner.h"

#include <jack/midiport.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace nkbench {

namespace {

struct Forwarder {
    int Socket = -1;
    sockaddr_in Destination{};
    std::vector<jack_port_t*> Inputs;
};

int OnProcess(jack_nframes_t frames, void* self) {
    const auto& forwarder = *static_cast<Forwarder*>(self);
    // The position in Inputs is the device number written into the text, so the ports must be
    // registered in device order.
    for (std::size_t device = 0; device < forwarder.Inputs.size(); ++device) {
        void* buffer = jack_port_get_buffer(forwarder.Inputs[device], frames);
        const jack_nframes_t count = jack_midi_get_event_count(buffer);
        for (jack_nframes_t index = 0; index < count; ++index) {
            jack_midi_event_t event;
            // RemoteText takes a status and two data bytes, so a two-byte program change, for
            // example, is skipped.
            if (jack_midi_event_get(&event, buffer, index) != 0 || event.size != 3) {
                continue;
            }
            // The checksum byte's value does not matter to the listener, only its place.
            const std::string datagram = RemoteText(static_cast<unsigned>(device), event.buffer[0],
                                                    event.buffer[1], event.buffer[2]) +
                                         '\x80';
            ::sendto(forwarder.Socket, datagram.data(), datagram.size(), 0,
                     reinterpret_cast<const sockaddr*>(&forwarder.Destination),
                     sizeof forwarder.Destination);
        }
    }
    return 0;
}

} // namespace

RawForwarderProcess::RawForwarderProcess(unsigned port, int devices) {
    // /proc/self/exe names the running executable, so the child is the same build as the bench.
    pid_ = nkmidi::test::StartProcess(
        "/proc/self/exe",
        {"raw-forwarder", "--port", std::to_string(port), "--devices", std::to_string(devices)}, {},
        scratch_);
}

RawForwarderProcess::~RawForwarderProcess() {
    Stop();
}

void RawForwarderProcess::Stop() {
    // Makes a second call do nothing, as when the destructor follows an explicit Stop. It also
    // keeps -1 away from kill, which would signal every process it may reach.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

int RunRawForwarder(unsigned port, int devices) {
    // SIGTERM is taken by sigwait below; blocked before the JACK threads start, so that none of
    // them takes it.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    // Threads created after this inherit the mask, the JACK client's among them.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    Forwarder forwarder;
    forwarder.Socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // The destination is the broadcast address of the loopback network; without this option the
    // system refuses a send to it.
    const int on = 1;
    ::setsockopt(forwarder.Socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    forwarder.Destination.sin_family = AF_INET;
    forwarder.Destination.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, "127.255.255.255", &forwarder.Destination.sin_addr);

    jack_status_t status{};
    // With these options the open fails when no server runs or the name is taken, instead of
    // starting a server or choosing another name.
    jack_client_t* client = jack_client_open(
        "nkbench-raw", static_cast<jack_options_t>(JackNoStartServer | JackUseExactName), &status);
    if (client == nullptr || forwarder.Socket < 0) {
        return 1;
    }
    for (int device = 0; device < devices; ++device) {
        forwarder.Inputs.push_back(jack_port_register(client,
                                                      ("in_" + std::to_string(device)).c_str(),
                                                      JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0));
    }
    // Inputs must be complete by now: once the client is active, OnProcess walks the vector
    // without a lock.
    jack_set_process_callback(client, OnProcess, &forwarder);
    bool ready = jack_activate(client) == 0;
    // JACK connects only ports of an active client, so this follows jack_activate. The first
    // failed connection ends the loop.
    for (int device = 0; ready && device < devices; ++device) {
        const std::string source = PacedController::FullPortName(ControllerName, device);
        ready =
            jack_connect(client, source.c_str(),
                         jack_port_name(forwarder.Inputs[static_cast<std::size_t>(device)])) == 0;
    }
    if (ready) {
        int signal = 0;
        sigwait(&stop, &signal);
        jack_deactivate(client);
    }
    jack_client_close(client);
    ::close(forwarder.Socket);
    return ready ? 0 : 1;
}

} // namespace nkbench
