// The MIDI input device slots 0 to 4 of the main window: which devices exist, which are open,
// which were lost, and the operations that open, close, drain and follow them. The main window
// drives it as its MidiDevices and runs every operation on its own thread; the settings dialog
// shows its slots through it.
#pragma once

#include "base/MessagePoster.h"
#include "command/DeviceHost.h"
#include "config/Settings.h"
#include "midi/MidiDeviceNames.h"
#include "midi/MidiDeviceSlotSource.h"
#include "midi/MidiDevices.h"
#include "midi/MidiInput.h"
#include "midi/MidiInputService.h"

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace nkmidi {

// The error texts of OpenMidiInput.
inline constexpr const char* kInvalidMidiSelection = "Invalid MIDI selection";
inline constexpr const char* kCannotOpenMidiDevice = "Cannot open MIDI device";
inline constexpr const char* kCannotStartMidiDevice = "Cannot start MIDI device";

// A selected slot holds one device, known by its product name wherever the service numbers it:
// it is open, lost (it was open and went away) or awaited (it was not there when the selection
// was applied). A slot selected without a name (a file of an older version) takes the device
// that its row offers (see ShownDeviceName) and learns its name. No device is ever open in two
// slots: devices of one name (two units of one model) are told apart by the numbers under which
// the service lists the open ones, and a slot that waits for such a device takes one that no
// slot holds, the one at the number its own device had first.
class MidiInputSlots final : public MidiDevices, public MidiDeviceSlotSource {
public:
    // window receives messages 963 and 1046 from the service's threads.
    MidiInputSlots(MidiInputService& service, MessagePoster& window, DeviceHost& host);
    // Closes every open input, without any close notice reaching the window.
    ~MidiInputSlots() override;
    MidiInputSlots(const MidiInputSlots&) = delete;
    MidiInputSlots& operator=(const MidiInputSlots&) = delete;

    // Refreshes MidiDeviceNames for device numbers 0 to 4.
    void EnumerateMidiInputs() override;
    // Opens and starts the device of that number for the slot; a failure is shown when
    // showErrors is set.
    bool OpenMidiInput(int slot, unsigned device, bool showErrors);
    void CloseMidiInput(int slot);
    // Makes the open inputs follow the selected slots (Devices). A selected slot whose device is
    // not there is not an error: it waits for its device to appear.
    void ApplyMidiSelection(const DeviceSlotFlags& devices, DeviceSlotNames& names) override;
    // Closes the slot's input and marks it lost; balloon 126 names the device, or, when the
    // service's whole MIDI system stopped, its stop notice is shown once for all the slots.
    void MarkMidiInputLost(int slot);
    // Message 963: forwards every waiting event of the slot (the handler gives 0). The messages
    // that its full queue dropped are recorded as one overflow; the first overflow of a device
    // is told by a warning balloon that names it, once per device and run.
    void DrainMidiQueue(int slot) override;
    // Message 1046 without the rescan schedule, which the caller sets in any case: marks an
    // open slot lost.
    void OnMidiInputClosed(int slot) override;
    // The end of the main window: every slot is closed, with no close notice taken for a loss.
    void CloseAllMidiInputs() override;
    // The MIDI part of a hot-plug rescan: enumerates, marks inputs whose device name vanished
    // lost, and opens silently each selected slot that is lost or awaited once its device is
    // there, at whatever number (balloon 127 for both). Gives true when such an open failed and
    // the rescan should be retried.
    bool RescanMidiInputs(const DeviceSlotFlags& devices, DeviceSlotNames& names) override;

    // For the settings dialog and the main window.
    // The name the last enumeration found at that device number.
    const std::optional<std::string>& MidiDeviceName(int device) const;
    // The device the slot's row shows: the open device, none for a lost or awaited slot, and
    // otherwise a present device that no slot holds: the one at the slot's number when it is
    // free, else the first free device that no row before it shows.
    std::optional<std::string> ShownDeviceName(int slot) const;
    // The name of the device the slot holds (open, lost or awaited); empty when none or when an
    // awaited slot knows no name.
    const std::string& OpenedDeviceName(int slot) const;
    // The number that the open slot's device had at the last enumeration, or at its open; none
    // when the slot is not open or the service no longer lists its device.
    std::optional<unsigned> OpenDeviceNumber(int slot) const;
    // The device number that the slot's row shows: its open device's, or the device it offers.
    std::optional<unsigned> ShownDeviceNumber(int slot) const;
    bool IsDeviceLost(int slot) const;
    // The slot is selected but its device was not there when the selection was applied.
    bool IsAwaitingDevice(int slot) const;
    bool IsOpen(int slot) const;
    // The slot as the settings dialog shows it.
    DeviceSlotState DeviceSlot(int slot) const override;
    DeviceSlotState SlotState(int slot) const override { return DeviceSlot(slot); }
    int SystemProblem() const override {
        return service_.StopNotice() != 0 ? service_.StopNotice() : service_.AbsenceReason();
    }
    // Why the service lists no devices, as a string-table text, or 0.
    int AbsenceReason() const override { return service_.AbsenceReason(); }

private:
    bool FailOpen(std::unique_ptr<MidiInput> input, const char* text, bool showErrors);
    void CloseInput(MidiInput& input);
    bool IsNamePresent(const std::string& name) const;
    // The slot holds a device: open, lost, or awaited by its name.
    bool HoldsNamedDevice(int slot) const;
    using DeviceFlags = std::array<bool, kDeviceSlotCount>;
    // The present devices with a name that no open slot holds.
    DeviceFlags FreeDevices() const;
    // The number of a device of that name among the free ones for the slot: the one at the number
    // its device had last, else the first; or none.
    std::optional<unsigned> PickDevice(int slot, const std::string& name,
                                       const DeviceFlags& free) const;
    std::optional<unsigned> FindFreeDevice(int slot, const std::string& name) const {
        return PickDevice(slot, name, FreeDevices());
    }
    // For each slot that holds no named device, the device number its row offers.
    std::array<std::optional<unsigned>, kDeviceSlotCount> OfferedDevices() const;
    // Opens the slot's device once it is there, silently; gives false when it should be tried
    // again.
    bool OpenAppearedDevice(int slot, unsigned device);

    MidiInputService& service_;
    MessagePoster& window_;
    DeviceHost& host_;
    CommandForwarder& forwarder_;
    std::array<std::unique_ptr<MidiInput>, kDeviceSlotCount> MidiInputs;
    std::array<std::optional<std::string>, kDeviceSlotCount> MidiDeviceNames;
    std::array<std::string, kDeviceSlotCount> OpenedDeviceNames;
    // The number of the slot's device at its open and at each enumeration while it is open (none
    // once the service lists it no more); a lost slot keeps the last one.
    std::array<std::optional<unsigned>, kDeviceSlotCount> OpenedDevices;
    std::array<bool, kDeviceSlotCount> DeviceLost{};
    std::array<bool, kDeviceSlotCount> AwaitingDevice{};
    // The devices whose overflowing queue the user was told about; each is told once a run.
    std::set<std::string> overflowTold_;
    // The stop of the service's MIDI system was told; cleared once it runs again.
    bool stopTold_ = false;
};

} // namespace nkmidi
