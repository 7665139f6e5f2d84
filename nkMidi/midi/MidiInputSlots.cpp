#include "midi/MidiInputSlots.h"

#include "midi/MidiCommands.h"
#include "midi/MidiDeviceNames.h"
#include "res/Strings.h"

#include <algorithm>

namespace nkmidi {
namespace {

bool IsSlot(int slot) {
    return slot >= 0 && slot < kDeviceSlotCount;
}

} // namespace

MidiInputSlots::MidiInputSlots(MidiInputService& service, MessagePoster& window, MidiHost& host)
    : service_(service), window_(window), host_(host) {}

MidiInputSlots::~MidiInputSlots() {
    CloseAllMidiInputs();
}

void MidiInputSlots::CloseAllMidiInputs() {
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        CloseMidiInput(slot);
    }
}

DeviceSlotFlags MidiInputSlots::PresentSlots() const {
    DeviceSlotFlags present{};
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        present[slot] = MidiDeviceNames[slot].has_value();
    }
    return present;
}

void MidiInputSlots::EnumerateMidiInputs() {
    const unsigned count = std::min(service_.DeviceCount(), unsigned{kDeviceSlotCount});
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        MidiDeviceNames[slot].reset();
        if (static_cast<unsigned>(slot) < count) {
            MidiDeviceNames[slot] = MidiDeviceNameOf(service_, static_cast<unsigned>(slot));
        }
    }
}

bool MidiInputSlots::OpenMidiInput(int slot, bool showErrors) {
    if (!IsSlot(slot)) {
        return false;
    }
    auto input = std::make_unique<MidiInput>(window_, slot, service_.QueueEntries());
    if (static_cast<unsigned>(slot) >= service_.DeviceCount()) {
        return FailOpen(std::move(input), kInvalidMidiSelection, showErrors);
    }
    if (service_.Open(&input->Handle, static_cast<unsigned>(slot), MidiInCallback, input.get()) !=
        MidiResult::Ok) {
        input->Handle = nullptr;
        return FailOpen(std::move(input), kCannotOpenMidiDevice, showErrors);
    }
    if (service_.Start(input->Handle) != MidiResult::Ok) {
        return FailOpen(std::move(input), kCannotStartMidiDevice, showErrors);
    }
    // A slot is opened only while it holds no input; should it hold one, that input is closed
    // properly rather than freed under its callback.
    CloseMidiInput(slot);
    MidiInputs[slot] = std::move(input);
    OpenedDeviceNames[slot] = MidiDeviceNames[slot].value_or(std::string());
    return true;
}

bool MidiInputSlots::FailOpen(std::unique_ptr<MidiInput> input, const char* text, bool showErrors) {
    if (showErrors) {
        host_.ShowErrorMessage(text);
    }
    CloseInput(*input);
    return false;
}

void MidiInputSlots::CloseInput(MidiInput& input) {
    if (input.Handle != nullptr) {
        service_.Stop(input.Handle);
    }
    if (input.Handle != nullptr) {
        // Set before the device is reset and closed, so that the close notice that closing
        // brings is not taken for a loss.
        input.Closing.exchange(1);
        service_.Reset(input.Handle);
        service_.Close(input.Handle);
        input.Handle = nullptr;
    }
}

void MidiInputSlots::CloseMidiInput(int slot) {
    if (!IsSlot(slot) || !MidiInputs[slot]) {
        return;
    }
    CloseInput(*MidiInputs[slot]);
    MidiInputs[slot].reset();
}

void MidiInputSlots::ApplyMidiSelection(const DeviceSlotFlags& devices) {
    // The selection is copied: an error box of an earlier slot keeps dispatching messages.
    const DeviceSlotFlags selected = devices;
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        if (!selected[slot]) {
            DeviceLost[slot] = false;
            AwaitingDevice[slot] = false;
            CloseMidiInput(slot);
        } else if (!MidiInputs[slot] && !DeviceLost[slot]) {
            // A device that is not there is waited for, not reported: the selection is the
            // user's lasting choice, and the rescan opens the slot when a device appears.
            AwaitingDevice[slot] = !HasDevice(slot);
            if (!AwaitingDevice[slot]) {
                OpenMidiInput(slot, true);
            }
        }
    }
}

void MidiInputSlots::MarkMidiInputLost(int slot) {
    if (!IsSlot(slot)) {
        return;
    }
    CloseMidiInput(slot);
    DeviceLost[slot] = true;
    host_.ShowBalloon(IdsMidiDeviceLost, OpenedDeviceNames[slot], BalloonKind::Warning);
}

void MidiInputSlots::DrainMidiQueue(int slot) {
    if (!IsSlot(slot)) {
        return;
    }
    // Each entry is taken from the queue before it is forwarded, and the slot's input is looked
    // up again after every forward: forwarding may run a nested message loop (a message box of
    // the link library) in which this slot is drained, closed or reopened.
    MidiQueueEntry entry{};
    while (MidiInputs[slot] && MidiInputs[slot]->Handle != nullptr &&
           MidiInputs[slot]->Queue.TryPop(entry)) {
        SendMidiEvent(host_, slot, static_cast<int>(entry.Message & 0xFF),
                      static_cast<int>((entry.Message >> 8) & 0xFF),
                      static_cast<int>((entry.Message >> 16) & 0xFF));
    }
    if (MidiInputs[slot] && MidiInputs[slot]->Overflowed.load() &&
        overflowTold_.insert(OpenedDeviceNames[slot]).second) {
        host_.ShowBalloon(IdsMidiQueueOverflow, OpenedDeviceNames[slot], BalloonKind::Warning);
    }
}

void MidiInputSlots::OnMidiInputClosed(int slot) {
    if (IsSlot(slot) && MidiInputs[slot]) {
        MarkMidiInputLost(slot);
    }
}

bool MidiInputSlots::HasDevice(int slot) const {
    return static_cast<unsigned>(slot) < service_.DeviceCount();
}

bool MidiInputSlots::IsNamePresent(const std::string& name) const {
    return std::any_of(MidiDeviceNames.begin(), MidiDeviceNames.end(),
                       [&](const auto& present) { return present && *present == name; });
}

// A device with no name has nothing but its number to be recognised by: it is the nameless
// device at the slot's number. A named one is recognised by its name alone.
bool MidiInputSlots::IsOpenedDeviceAtItsSlot(int slot) const {
    return HasDevice(slot) &&
           MidiDeviceNames[slot].value_or(std::string()) == OpenedDeviceNames[slot];
}

bool MidiInputSlots::IsOpenedDevicePresent(int slot) const {
    return OpenedDeviceNames[slot].empty() ? IsOpenedDeviceAtItsSlot(slot)
                                           : IsNamePresent(OpenedDeviceNames[slot]);
}

bool MidiInputSlots::RescanMidiInputs(const DeviceSlotFlags& devices) {
    EnumerateMidiInputs();
    bool retry = false;
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        if (MidiInputs[slot]) {
            if (!IsOpenedDevicePresent(slot)) {
                MarkMidiInputLost(slot);
            }
        } else if (devices[slot] && ((DeviceLost[slot] && IsOpenedDeviceAtItsSlot(slot)) ||
                                     (AwaitingDevice[slot] && HasDevice(slot)))) {
            retry = !OpenAppearedDevice(slot) || retry;
        }
    }
    return retry;
}

// A slot that waits for its device knows no name to recognise it by (the ini keeps device
// numbers only), so the device that appears at its number is the selected one.
bool MidiInputSlots::OpenAppearedDevice(int slot) {
    if (!OpenMidiInput(slot, false)) {
        return false;
    }
    DeviceLost[slot] = false;
    AwaitingDevice[slot] = false;
    host_.ShowBalloon(IdsMidiDeviceBack, OpenedDeviceNames[slot], BalloonKind::Information);
    return true;
}

const std::optional<std::string>& MidiInputSlots::MidiDeviceName(int slot) const {
    static const std::optional<std::string> none;
    return IsSlot(slot) ? MidiDeviceNames[slot] : none;
}

const std::string& MidiInputSlots::OpenedDeviceName(int slot) const {
    static const std::string empty;
    return IsSlot(slot) ? OpenedDeviceNames[slot] : empty;
}

bool MidiInputSlots::IsDeviceLost(int slot) const {
    return IsSlot(slot) && DeviceLost[slot];
}

bool MidiInputSlots::IsAwaitingDevice(int slot) const {
    return IsSlot(slot) && AwaitingDevice[slot];
}

bool MidiInputSlots::IsOpen(int slot) const {
    return IsSlot(slot) && MidiInputs[slot] != nullptr;
}

} // namespace nkmidi
