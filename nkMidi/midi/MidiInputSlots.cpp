#include "midi/MidiInputSlots.h"

#include "config/DeviceNameList.h"
#include "midi/MidiDeviceNames.h"
#include "res/Strings.h"

#include <algorithm>

namespace nkmidi {
namespace {

bool IsSlot(int slot) {
    return slot >= 0 && slot < kDeviceSlotCount;
}

} // namespace

MidiInputSlots::MidiInputSlots(MidiInputService& service, MessagePoster& window, DeviceHost& host)
    : service_(service), window_(window), host_(host), forwarder_(host.Forwarder()) {}

MidiInputSlots::~MidiInputSlots() {
    CloseAllMidiInputs();
}

void MidiInputSlots::CloseAllMidiInputs() {
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        CloseMidiInput(slot);
    }
}

void MidiInputSlots::EnumerateMidiInputs() {
    const unsigned count = std::min(service_.DeviceCount(), unsigned{kDeviceSlotCount});
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        MidiDeviceNames[slot].reset();
        if (static_cast<unsigned>(slot) < count) {
            MidiDeviceNames[slot] = MidiDeviceNameOf(service_, static_cast<unsigned>(slot));
        }
    }
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        if (MidiInputs[slot]) {
            OpenedDevices[slot] = service_.DeviceNumberOf(MidiInputs[slot]->Handle);
        }
    }
}

bool MidiInputSlots::OpenMidiInput(int slot, unsigned device, bool showErrors) {
    if (!IsSlot(slot)) {
        return false;
    }
    auto input = std::make_unique<MidiInput>(window_, slot, service_.QueueEntries());
    if (device >= service_.DeviceCount()) {
        return FailOpen(std::move(input), kInvalidMidiSelection, showErrors);
    }
    if (service_.Open(&input->Handle, device, MidiInCallback, input.get()) != MidiResult::Ok) {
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
    OpenedDeviceNames[slot] = device < MidiDeviceNames.size()
                                  ? MidiDeviceNames[device].value_or(std::string())
                                  : std::string();
    OpenedDevices[slot] = device;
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
        // Set before the device is stopped, reset and closed, so that the close notice that
        // closing brings is not taken for a loss, and a close notice of the service's that
        // waits for room in the window's queue gives up rather than hold up the stop.
        input.Closing.exchange(1);
        service_.Stop(input.Handle);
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

void MidiInputSlots::ApplyMidiSelection(const DeviceSlotFlags& devices, DeviceSlotNames& names) {
    // The selection is copied: an error box of an earlier slot keeps dispatching messages.
    const DeviceSlotFlags selected = devices;
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        if (!selected[slot]) {
            DeviceLost[slot] = false;
            AwaitingDevice[slot] = false;
            CloseMidiInput(slot);
            OpenedDeviceNames[slot].clear();
            OpenedDevices[slot].reset();
            names[slot].clear();
        }
    }
    // The slots that name their device take it first, wherever it is numbered; a device that is
    // not there is waited for, not reported: the selection is the user's lasting choice. A
    // selected slot that is open, lost or waits already is left as it is (the rescan follows
    // it), and a failed open is tried again by the next apply.
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        if (!selected[slot] || HoldsNamedDevice(slot) || names[slot].empty()) {
            continue;
        }
        OpenedDeviceNames[slot] = names[slot];
        const auto device = FindFreeDevice(slot, names[slot]);
        AwaitingDevice[slot] = !device;
        if (device) {
            OpenMidiInput(slot, *device, true);
        }
    }
    // Then the slots that know no name take the device their row offers.
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        if (!selected[slot] || HoldsNamedDevice(slot) || !names[slot].empty()) {
            continue;
        }
        const auto device = OfferedDevices()[slot];
        AwaitingDevice[slot] = !device;
        OpenedDeviceNames[slot].clear();
        if (device) {
            OpenMidiInput(slot, *device, true);
        }
    }
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        if (selected[slot] && HoldsNamedDevice(slot)) {
            names[slot] = OpenedDeviceNames[slot];
        }
    }
}

void MidiInputSlots::MarkMidiInputLost(int slot) {
    if (!IsSlot(slot)) {
        return;
    }
    // Asked before the input is closed: closing the last input of a stopped system may let the
    // service start over.
    const int stopNotice = service_.StopNotice();
    CloseMidiInput(slot);
    DeviceLost[slot] = true;
    if (stopNotice == 0) {
        host_.ShowBalloon(IdsMidiDeviceLost, OpenedDeviceNames[slot], BalloonKind::Warning);
    } else if (!stopTold_) {
        stopTold_ = true;
        host_.ShowBalloon(stopNotice, {}, BalloonKind::Warning);
    }
}

void MidiInputSlots::DrainMidiQueue(int slot) {
    if (!IsSlot(slot)) {
        return;
    }
    // Each entry is taken from the queue before it is forwarded, and the slot's input is looked
    // up again after every forward: forwarding may run a nested message loop (a message box of
    // the link library) in which this slot is drained, closed or reopened.
    if (MidiInputs[slot]) {
        MidiInputs[slot]->BeginDrain();
    }
    MidiQueueEntry entry{};
    while (MidiInputs[slot] && MidiInputs[slot]->Handle != nullptr &&
           MidiInputs[slot]->Queue.TryPop(entry)) {
        forwarder_.ForwardMidiEvent(slot, OpenedDeviceNames[slot],
                                    static_cast<int>(entry.Message & 0xFF),
                                    static_cast<int>((entry.Message >> 8) & 0xFF),
                                    static_cast<int>((entry.Message >> 16) & 0xFF));
    }
    if (!MidiInputs[slot]) {
        return;
    }
    if (const std::uint32_t lost = MidiInputs[slot]->Dropped.exchange(0); lost != 0) {
        forwarder_.RecordOverflow(slot, OpenedDeviceNames[slot], lost);
    }
    if (MidiInputs[slot]->Overflowed.load() &&
        overflowTold_.insert(OpenedDeviceNames[slot]).second) {
        host_.ShowBalloon(IdsMidiQueueOverflow, OpenedDeviceNames[slot], BalloonKind::Warning);
    }
}

void MidiInputSlots::OnMidiInputClosed(int slot) {
    if (IsSlot(slot) && MidiInputs[slot]) {
        MarkMidiInputLost(slot);
    }
}

bool MidiInputSlots::IsNamePresent(const std::string& name) const {
    return std::any_of(MidiDeviceNames.begin(), MidiDeviceNames.end(),
                       [&](const auto& present) { return present && *present == name; });
}

bool MidiInputSlots::HoldsNamedDevice(int slot) const {
    return MidiInputs[slot] || DeviceLost[slot] ||
           (AwaitingDevice[slot] && !OpenedDeviceNames[slot].empty());
}

MidiInputSlots::DeviceFlags MidiInputSlots::FreeDevices() const {
    DeviceFlags free{};
    for (unsigned device = 0; device < free.size(); ++device) {
        free[device] = MidiDeviceNames[device].has_value();
    }
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        if (MidiInputs[slot] && OpenedDevices[slot] && *OpenedDevices[slot] < free.size()) {
            free[*OpenedDevices[slot]] = false;
        }
    }
    return free;
}

std::optional<unsigned> MidiInputSlots::PickDevice(int slot, const std::string& name,
                                                   const DeviceFlags& free) const {
    // A name that a file of an earlier version kept may have lost the blanks it ended with; it
    // still finds its device when no device has the name exactly.
    for (const bool exact : {true, false}) {
        std::optional<unsigned> first;
        for (unsigned device = 0; device < free.size(); ++device) {
            if (!free[device] || !MidiDeviceNames[device]) {
                continue;
            }
            const std::string& present = *MidiDeviceNames[device];
            if (exact ? present != name : DeviceNameAsOlderFilesKeptIt(present) != name) {
                continue;
            }
            if (OpenedDevices[slot] == device) {
                return device;
            }
            first = first.value_or(device);
        }
        if (first) {
            return first;
        }
    }
    return std::nullopt;
}

std::array<std::optional<unsigned>, kDeviceSlotCount> MidiInputSlots::OfferedDevices() const {
    DeviceFlags free = FreeDevices();
    // A lost or awaited slot keeps a device of its name for its return.
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        if (!MidiInputs[slot] && HoldsNamedDevice(slot)) {
            if (const auto device = PickDevice(slot, OpenedDeviceNames[slot], free)) {
                free[*device] = false;
            }
        }
    }
    std::array<std::optional<unsigned>, kDeviceSlotCount> offered;
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        if (!HoldsNamedDevice(slot) && free[slot]) {
            offered[slot] = static_cast<unsigned>(slot);
            free[slot] = false;
        }
    }
    int next = 0;
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        if (HoldsNamedDevice(slot) || offered[slot]) {
            continue;
        }
        while (next < kDeviceSlotCount && !free[next]) {
            ++next;
        }
        if (next == kDeviceSlotCount) {
            break;
        }
        offered[slot] = static_cast<unsigned>(next);
        free[next] = false;
    }
    return offered;
}

bool MidiInputSlots::RescanMidiInputs(const DeviceSlotFlags& devices, DeviceSlotNames& names) {
    EnumerateMidiInputs();
    if (service_.StopNotice() == 0 && service_.AbsenceReason() == 0) {
        stopTold_ = false;
    }
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        if (MidiInputs[slot] && !IsNamePresent(OpenedDeviceNames[slot])) {
            MarkMidiInputLost(slot);
        }
    }
    const auto waits = [&](int slot) {
        return devices[slot] && !MidiInputs[slot] && (DeviceLost[slot] || AwaitingDevice[slot]);
    };
    bool retry = false;
    // A lost or awaited device is recognised by its name, at whatever number it is now.
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        if (waits(slot) && !OpenedDeviceNames[slot].empty()) {
            if (const auto device = FindFreeDevice(slot, OpenedDeviceNames[slot])) {
                retry = !OpenAppearedDevice(slot, *device) || retry;
            }
        }
    }
    // A slot that waits without a name takes the device its row offers.
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        if (waits(slot) && OpenedDeviceNames[slot].empty()) {
            if (const auto device = OfferedDevices()[slot]) {
                retry = !OpenAppearedDevice(slot, *device) || retry;
            }
        }
    }
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        if (devices[slot] && MidiInputs[slot]) {
            names[slot] = OpenedDeviceNames[slot];
        }
    }
    return retry;
}

bool MidiInputSlots::OpenAppearedDevice(int slot, unsigned device) {
    if (!OpenMidiInput(slot, device, false)) {
        return false;
    }
    DeviceLost[slot] = false;
    AwaitingDevice[slot] = false;
    host_.ShowBalloon(IdsMidiDeviceBack, OpenedDeviceNames[slot], BalloonKind::Information);
    return true;
}

std::optional<std::string> MidiInputSlots::ShownDeviceName(int slot) const {
    if (IsOpen(slot)) {
        return OpenedDeviceNames[slot];
    }
    const auto device = ShownDeviceNumber(slot);
    return device ? MidiDeviceNames[*device] : std::nullopt;
}

std::optional<unsigned> MidiInputSlots::OpenDeviceNumber(int slot) const {
    return IsSlot(slot) && MidiInputs[slot] ? OpenedDevices[slot] : std::nullopt;
}

std::optional<unsigned> MidiInputSlots::ShownDeviceNumber(int slot) const {
    if (!IsSlot(slot)) {
        return std::nullopt;
    }
    if (MidiInputs[slot]) {
        return OpenedDevices[slot];
    }
    if (DeviceLost[slot] || AwaitingDevice[slot]) {
        return std::nullopt;
    }
    return OfferedDevices()[slot];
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

DeviceSlotState MidiInputSlots::DeviceSlot(int slot) const {
    return {ShownDeviceName(slot), IsDeviceLost(slot), OpenedDeviceName(slot),
            IsAwaitingDevice(slot), IsOpen(slot)};
}

bool MidiInputSlots::IsOpen(int slot) const {
    return IsSlot(slot) && MidiInputs[slot] != nullptr;
}

} // namespace nkmidi
