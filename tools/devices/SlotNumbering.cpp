#include "SlotNumbering.h"

#include "command/CommandForwarder.h"
#include "command/DeviceHost.h"
#include "command/EventRecord.h"
#include "midi/MidiInDevice.h"
#include "midi/MidiInputServiceBase.h"

namespace nkdevices {
namespace {

// An input that was "opened" at that device number; nothing of the device is touched.
struct ListedInput : nkmidi::MidiInDevice {
    unsigned Device = 0;
};

// Lists the devices of the real service, and opens, starts and closes them only in its own
// table: the program keeps its devices, and nothing plays into the tool.
class ListingService final : public nkmidi::MidiInputServiceBase<ListedInput, 5> {
public:
    // Keeps a reference, so the real service has to outlive this object.
    explicit ListingService(nkmidi::MidiInputService& real) : real_(real) {}

    unsigned DeviceCount() override { return real_.DeviceCount(); }
    nkmidi::MidiResult DeviceName(unsigned device, std::string& name) override {
        return real_.DeviceName(device, name);
    }
    nkmidi::MidiResult Open(nkmidi::MidiInHandle* handle, unsigned device, nkmidi::MidiInProc proc,
                            void* instance) override {
        // Accepts a number below the real count and records it: with two devices, 0 and 1 open and
        // 2 fails, as a selected device that is gone should.
        const auto bind = [&](ListedInput& input) {
            if (device >= real_.DeviceCount()) {
                return nkmidi::MidiResult::Failed;
            }
            input.Device = device;
            return nkmidi::MidiResult::Ok;
        };
        return OpenInput(handle, proc, instance, bind, [](const ListedInput&) { return true; });
    }
    // A handle that is not in the table gives no number, rather than a device 0 that could be
    // mistaken for a real one.
    std::optional<unsigned> DeviceNumberOf(nkmidi::MidiInHandle handle) override {
        const ListedInput* input = inputs_.Find(handle);
        return input != nullptr ? std::optional<unsigned>(input->Device) : std::nullopt;
    }
    nkmidi::MidiResult Close(nkmidi::MidiInHandle handle) override {
        return inputs_.Close(handle) != nullptr ? nkmidi::MidiResult::Ok
                                                : nkmidi::MidiResult::InvalidHandle;
    }
    int AbsenceReason() override { return real_.AbsenceReason(); }

private:
    nkmidi::MidiInputService& real_;
};

// Reports each message as posted and drops it, so the slots see no failed delivery.
class NoWindow final : public nkmidi::MessagePoster {
public:
    bool Post(unsigned, std::uintptr_t, std::intptr_t) noexcept override { return true; }
};

// Nothing is forwarded, told or saved.
class SilentHost final : public nkmidi::DeviceHost,
                         public nkmidi::LinkLibrary,
                         public nkmidi::SettingsDialogPost,
                         public nkmidi::ActivitySignal {
public:
    // The forwarder and its live settings belong to this host, so changes to them do not reach the
    // caller's settings.
    nkmidi::CommandForwarder& Forwarder() override { return forwarder_; }
    nkmidi::Settings& LiveSettings() override { return forwarder_.LiveSettings(); }
    void ShowBalloon(int, std::string_view, nkmidi::BalloonKind) override {}
    void ShowErrorMessage(std::string_view) override {}
    bool SettingsReady() const override { return false; }
    void SaveSettings() override {}

    std::string Init(nkmidi::WindowHandle, unsigned, const std::string&, unsigned) override {
        return {};
    }
    void Close() override {}
    void Send(const std::string&) override {}
    std::string RouteProblem() override { return {}; }
    void PostToSettingsDialog(unsigned, std::uintptr_t, std::intptr_t) override {}
    void SignalActivity() override {}

private:
    nkmidi::EventRecord record_;
    // Declared after record_, which its constructor receives. The host passes itself in three
    // roles while still being built; its base classes already exist by then.
    nkmidi::CommandForwarder forwarder_{*this, record_, *this, *this};
};

} // namespace

// The member order matters: slots is built from service, window and host, so it stands after them
// and is destroyed before them.
struct SlotNumbering::Parts {
    Parts(nkmidi::MidiInputService& real, const nkmidi::Settings& settings)
        : service(real), slots(service, window, host) {
        // A copy held beside the slots, so applying the selection works on settings that last as
        // long as they do and leaves the caller's alone.
        applied = settings;
        slots.EnumerateMidiInputs();
        slots.ApplyMidiSelection(applied.Devices, applied.DeviceNames);
    }
    ListingService service;
    NoWindow window;
    SilentHost host;
    nkmidi::Settings applied;
    nkmidi::MidiInputSlots slots;
};

SlotNumbering::SlotNumbering(nkmidi::MidiInputService& service, const nkmidi::Settings& settings)
    : parts_(std::make_unique<Parts>(service, settings)) {}

// Defined here because unique_ptr needs the complete Parts to delete it.
SlotNumbering::~SlotNumbering() = default;

// The reference is valid as long as this SlotNumbering lives.
const nkmidi::MidiInputSlots& SlotNumbering::Slots() const {
    return parts_->slots;
}

} // namespace nkdevices
