#include "midi/linux/AlsaMidiInputService.h"

#include "res/Strings.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace nkmidi {
namespace {

void DiscardLibraryMessage(const char*, int, const char*, int, const char*, ...) {}

// The service reports its failures through its results, and the program shows them; the
// library's own messages (such as "open /dev/snd/seq failed" on a machine without a sequencer)
// would only repeat them on standard error. Set once for the process, before the first open.
void SilenceLibraryMessages() {
    static const bool silenced = [] {
        snd_lib_error_set_handler(DiscardLibraryMessage);
        return true;
    }();
    (void)silenced;
}

} // namespace

AlsaMidiInputService::AlsaMidiInputService(const char* clientName) {
    SilenceLibraryMessages();
    if (!Connect(clientName)) {
        Disconnect();
    }
}

AlsaMidiInputService::~AlsaMidiInputService() {
    while (Input* input = inputs_.FindOpen()) {
        Close(input);
    }
    if (reader_thread_.joinable()) {
        const std::uint64_t one = 1;
        (void)!write(stopDescriptor_, &one, sizeof one);
        reader_thread_.join();
    }
    Disconnect();
}

bool AlsaMidiInputService::Connect(const char* clientName) {
    if (snd_seq_open(&reader_, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK) < 0) {
        reader_ = nullptr;
        return false;
    }
    if (snd_seq_open(&control_, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0) {
        control_ = nullptr;
        return false;
    }
    snd_seq_set_client_name(reader_, clientName);
    snd_seq_set_client_name(control_, (std::string(clientName) + " control").c_str());
    const int port = snd_seq_create_simple_port(
        reader_, "input", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (port < 0) {
        return false;
    }
    inputPort_.client = static_cast<unsigned char>(snd_seq_client_id(reader_));
    inputPort_.port = static_cast<unsigned char>(port);
    // The announcements of clients and ports come to the reader like any event.
    snd_seq_addr_t announce{};
    announce.client = SND_SEQ_CLIENT_SYSTEM;
    announce.port = SND_SEQ_PORT_SYSTEM_ANNOUNCE;
    if (!Subscribe(announce, true)) {
        return false;
    }
    stopDescriptor_ = eventfd(0, EFD_CLOEXEC);
    if (stopDescriptor_ < 0) {
        return false;
    }
    reader_thread_ = std::thread([this] { ReaderThread(); });
    return true;
}

void AlsaMidiInputService::Disconnect() {
    if (stopDescriptor_ >= 0) {
        close(stopDescriptor_);
        stopDescriptor_ = -1;
    }
    if (control_ != nullptr) {
        snd_seq_close(control_);
        control_ = nullptr;
    }
    if (reader_ != nullptr) {
        snd_seq_close(reader_);
        reader_ = nullptr;
    }
}

std::vector<SequencerPort> AlsaMidiInputService::DevicePorts() {
    std::vector<SequencerPort> ports;
    if (control_ == nullptr) {
        return ports;
    }
    snd_seq_client_info_t* client = nullptr;
    snd_seq_port_info_t* port = nullptr;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(control_, client) >= 0) {
        const int clientId = snd_seq_client_info_get_client(client);
        snd_seq_port_info_set_client(port, clientId);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(control_, port) >= 0) {
            ports.push_back(
                {clientId, snd_seq_port_info_get_port(port), snd_seq_port_info_get_capability(port),
                 snd_seq_port_info_get_name(port), snd_seq_client_info_get_name(client)});
        }
    }
    return SelectMidiInputPorts(std::move(ports),
                                {snd_seq_client_id(reader_), snd_seq_client_id(control_)});
}

int AlsaMidiInputService::AbsenceReason() {
    return IsAvailable() ? 0 : IdsNoAlsaSequencer;
}

unsigned AlsaMidiInputService::DeviceCount() {
    return static_cast<unsigned>(DevicePorts().size());
}

MidiResult AlsaMidiInputService::DeviceName(unsigned device, std::string& name) {
    auto ports = DevicePorts();
    if (device >= ports.size()) {
        return MidiResult::BadDeviceId;
    }
    name = std::move(ports[device].Name);
    return MidiResult::Ok;
}

bool AlsaMidiInputService::Subscribe(const snd_seq_addr_t& source, bool subscribe) {
    snd_seq_port_subscribe_t* subscription = nullptr;
    snd_seq_port_subscribe_alloca(&subscription);
    snd_seq_port_subscribe_set_sender(subscription, &source);
    snd_seq_port_subscribe_set_dest(subscription, &inputPort_);
    return (subscribe ? snd_seq_subscribe_port(control_, subscription)
                      : snd_seq_unsubscribe_port(control_, subscription)) >= 0;
}

MidiResult AlsaMidiInputService::Open(MidiInHandle* handle, unsigned device, MidiInProc proc,
                                      void* instance) {
    const auto ports = DevicePorts();
    if (device >= ports.size()) {
        return MidiResult::BadDeviceId;
    }
    Input* free = inputs_.FindFree();
    if (free == nullptr) {
        return MidiResult::Failed;
    }
    Input& input = *free;
    input.Source.client = static_cast<unsigned char>(ports[device].Client);
    input.Source.port = static_cast<unsigned char>(ports[device].Port);
    // Several inputs of one device share the subscription; only the first makes it.
    const bool shared =
        inputs_.AnyOpen([&](const Input& other) { return other.IsFrom(input.Source); });
    if (!shared && !Subscribe(input.Source, true)) {
        return MidiResult::Failed;
    }
    *handle = &input;
    input.Open(proc, instance);
    // A port that exited before the input was open was missed by the reader.
    snd_seq_port_info_t* info = nullptr;
    snd_seq_port_info_alloca(&info);
    if (snd_seq_get_any_port_info(control_, input.Source.client, input.Source.port, info) < 0) {
        MidiInDevice::Use use(input);
        input.DeliverCloseNotice();
    }
    return MidiResult::Ok;
}

MidiResult AlsaMidiInputService::Close(MidiInHandle handle) {
    Input* input = inputs_.Close(handle);
    if (input == nullptr) {
        return MidiResult::InvalidHandle;
    }
    if (!inputs_.AnyOpen([&](const Input& other) { return other.IsFrom(input->Source); })) {
        // Fails harmlessly when the port has gone.
        Subscribe(input->Source, false);
    }
    return MidiResult::Ok;
}

void AlsaMidiInputService::ReaderThread() {
    const int count = snd_seq_poll_descriptors_count(reader_, POLLIN);
    std::vector<pollfd> descriptors(static_cast<std::size_t>(count) + 1);
    snd_seq_poll_descriptors(reader_, descriptors.data(), static_cast<unsigned>(count), POLLIN);
    descriptors[static_cast<std::size_t>(count)] = {stopDescriptor_, POLLIN, 0};
    for (;;) {
        if (poll(descriptors.data(), descriptors.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (descriptors.back().revents != 0) {
            return;
        }
        for (;;) {
            snd_seq_event_t* event = nullptr;
            const int result = snd_seq_event_input(reader_, &event);
            if (result == -ENOSPC) {
                continue; // the kernel's queue overflowed; the events after it still come
            }
            if (result < 0 || event == nullptr) {
                break;
            }
            HandleEvent(*event);
        }
    }
}

void AlsaMidiInputService::HandleEvent(const snd_seq_event_t& event) {
    if (event.source.client == SND_SEQ_CLIENT_SYSTEM &&
        event.source.port == SND_SEQ_PORT_SYSTEM_ANNOUNCE) {
        const SequencerAnnouncement announcement = AnnouncementFromSequencerEvent(event);
        inputs_.ForEachInUse([&](Input& input) {
            if (IsGoneBy(announcement, input.Source)) {
                input.DeliverCloseNotice();
            }
        });
        if (announcement.DevicesChanged) {
            NotifyDevicesChanged();
        }
        return;
    }
    const auto message = ShortMessageFromSequencerEvent(event);
    if (!message) {
        return;
    }
    inputs_.ForEachInUse([&](Input& input) {
        if (input.IsFrom(event.source)) {
            input.DeliverShortMessage(*message);
        }
    });
}

} // namespace nkmidi
