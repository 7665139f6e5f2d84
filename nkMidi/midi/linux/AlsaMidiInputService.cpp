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

AlsaMidiInputService::AlsaMidiInputService(const char* clientName, const AlsaSequencerCalls& calls)
    : calls_(calls) {
    SilenceLibraryMessages();
    if (!Connect(clientName)) {
        Disconnect();
    }
}

AlsaMidiInputService::~AlsaMidiInputService() {
    CloseAllInputs();
    if (reader_thread_.joinable()) {
        const std::uint64_t one = 1;
        (void)!write(stopDescriptor_, &one, sizeof one);
        reader_thread_.join();
    }
    Disconnect();
}

bool AlsaMidiInputService::Connect(const char* clientName) {
    if (calls_.Open(&reader_, SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK) < 0) {
        reader_ = nullptr;
        return false;
    }
    if (calls_.Open(&control_, SND_SEQ_OPEN_OUTPUT, 0) < 0) {
        control_ = nullptr;
        return false;
    }
    calls_.SetClientName(reader_, clientName);
    calls_.SetClientName(control_, (std::string(clientName) + " control").c_str());
    const int port = calls_.CreateSimplePort(
        reader_, "input", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (port < 0) {
        return false;
    }
    inputPort_.client = static_cast<unsigned char>(calls_.ClientId(reader_));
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
        calls_.Close(control_);
        control_ = nullptr;
    }
    if (reader_ != nullptr) {
        calls_.Close(reader_);
        reader_ = nullptr;
    }
}

std::vector<SequencerPort> AlsaMidiInputService::DevicePorts() {
    if (control_ == nullptr) {
        return {};
    }
    return SelectMidiInputPorts(calls_.ListPorts(control_),
                                {calls_.ClientId(reader_), calls_.ClientId(control_)});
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
    if (!subscribe) {
        return calls_.Unsubscribe(control_, source, inputPort_) >= 0;
    }
    // The kernel refuses a connection that exists already, made by another client (such as
    // aconnect) to the program's port: it is the one wanted.
    const int result = calls_.Subscribe(control_, source, inputPort_);
    return result >= 0 || result == -EBUSY;
}

MidiResult AlsaMidiInputService::Open(MidiInHandle* handle, unsigned device, MidiInProc proc,
                                      void* instance) {
    const auto ports = DevicePorts();
    if (device >= ports.size()) {
        return MidiResult::BadDeviceId;
    }
    const auto bind = [&](Input& input) {
        input.Source.client = static_cast<unsigned char>(ports[device].Client);
        input.Source.port = static_cast<unsigned char>(ports[device].Port);
        input.Subscribed = false;
        return MidiResult::Ok;
    };
    // A port that exited before the input was open was missed by the reader.
    const auto stillThere = [&](const Input& input) {
        return calls_.PortExists(control_, input.Source.client, input.Source.port) >= 0;
    };
    return OpenInput(handle, proc, instance, bind, stillThere);
}

std::optional<unsigned> AlsaMidiInputService::DeviceNumberOf(MidiInHandle handle) {
    const Input* input = inputs_.Find(handle);
    if (input == nullptr) {
        return std::nullopt;
    }
    const auto ports = DevicePorts();
    for (std::size_t device = 0; device < ports.size(); ++device) {
        if (ports[device].Client == input->Source.client &&
            ports[device].Port == input->Source.port) {
            return static_cast<unsigned>(device);
        }
    }
    return std::nullopt;
}

bool AlsaMidiInputService::SubscriptionShared(const Input& input) {
    return inputs_.AnyOpen([&](const Input& other) {
        return &other != &input && other.Subscribed && other.IsFrom(input.Source);
    });
}

// The subscription is made only once the input takes data, so that whatever the device plays
// from the moment the connection shows is delivered. Several inputs of one device share it;
// only the first makes it.
MidiResult AlsaMidiInputService::Start(MidiInHandle handle) {
    return StartInput(handle, [this](Input& input) {
        if (!input.Subscribed && !SubscriptionShared(input) && !Subscribe(input.Source, true)) {
            return false;
        }
        input.Subscribed = true;
        return true;
    });
}

MidiResult AlsaMidiInputService::Close(MidiInHandle handle) {
    Input* input = inputs_.Close(handle);
    if (input == nullptr) {
        return MidiResult::InvalidHandle;
    }
    if (input->Subscribed && !SubscriptionShared(*input)) {
        // Fails harmlessly when the port has gone.
        Subscribe(input->Source, false);
    }
    input->Subscribed = false;
    return MidiResult::Ok;
}

void AlsaMidiInputService::ReaderThread() {
    const int count = calls_.PollDescriptorsCount(reader_, POLLIN);
    std::vector<pollfd> descriptors(static_cast<std::size_t>(count) + 1);
    calls_.PollDescriptors(reader_, descriptors.data(), static_cast<unsigned>(count), POLLIN);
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
            const int result = calls_.EventInput(reader_, &event);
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
