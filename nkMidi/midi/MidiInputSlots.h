// The MIDI input device slots 0 to 4 of the main window: which devices exist, which are open,
// which were lost, and the operations that open, close, drain and follow them. The main window
// owns one, drives it as its MidiDevices and runs every operation on its own thread.
#pragma once

#include "base/MessagePoster.h"
#include "config/Settings.h"
#include "midi/MidiDeviceNames.h"
#include "midi/MidiDevices.h"
#include "midi/MidiHost.h"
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

class MidiInputSlots final : public MidiDevices {
public:
    // window receives messages 963 and 1046 from the service's threads.
    MidiInputSlots(MidiInputService& service, MessagePoster& window, MidiHost& host);
    // Closes every open input, without any close notice reaching the window.
    ~MidiInputSlots() override;
    MidiInputSlots(const MidiInputSlots&) = delete;
    MidiInputSlots& operator=(const MidiInputSlots&) = delete;

    // Refreshes MidiDeviceNames for slots 0 to 4.
    void EnumerateMidiInputs() override;
    // The slots at which the last enumeration found a named device.
    DeviceSlotFlags PresentSlots() const;
    // Opens and starts the slot's device; a failure is shown when showErrors is set.
    bool OpenMidiInput(int slot, bool showErrors);
    void CloseMidiInput(int slot);
    // Makes the open inputs follow the selected slots (Devices). A selected slot with no device
    // at the moment is not an error: it waits for a device to appear there.
    void ApplyMidiSelection(const DeviceSlotFlags& devices) override;
    // Closes the slot's input, marks it lost and shows balloon 126.
    void MarkMidiInputLost(int slot);
    // Message 963: forwards every waiting event of the slot (the handler gives 0). When the
    // slot's queue overflowed, a warning balloon names the device, once per device and run.
    void DrainMidiQueue(int slot) override;
    // Message 1046 without the rescan schedule, which the caller sets in any case: marks an
    // open slot lost.
    void OnMidiInputClosed(int slot) override;
    // The end of the main window: every slot is closed, with no close notice taken for a loss.
    void CloseAllMidiInputs() override;
    // The MIDI part of a hot-plug rescan: enumerates, marks inputs whose device name vanished
    // lost, reopens silently each selected lost slot whose name is back at the same number and
    // opens each selected slot that waits for its device once a device is there (balloon 127
    // for both). Gives true when such an open failed and the rescan should be retried.
    bool RescanMidiInputs(const DeviceSlotFlags& devices) override;

    // For the settings dialog and the main window.
    const std::optional<std::string>& MidiDeviceName(int slot) const;
    const std::string& OpenedDeviceName(int slot) const;
    bool IsDeviceLost(int slot) const;
    // The slot is selected but no device was at its number when the selection was applied.
    bool IsAwaitingDevice(int slot) const;
    bool IsOpen(int slot) const;

private:
    bool FailOpen(std::unique_ptr<MidiInput> input, const char* text, bool showErrors);
    void CloseInput(MidiInput& input);
    bool IsNamePresent(const std::string& name) const;
    // The device that the slot's input was opened on is still at the slot's number (for a
    // device with no name), or still somewhere by its name.
    bool IsOpenedDevicePresent(int slot) const;
    // The device at the slot's number carries the name the slot was opened with, or none as it
    // had none.
    bool IsOpenedDeviceAtItsSlot(int slot) const;
    // The service numbers a device at the slot's number now.
    bool HasDevice(int slot) const;
    // Opens a slot whose device has appeared; gives false when it should be tried again.
    bool OpenAppearedDevice(int slot);

    MidiInputService& service_;
    MessagePoster& window_;
    MidiHost& host_;
    std::array<std::unique_ptr<MidiInput>, kDeviceSlotCount> MidiInputs;
    std::array<std::optional<std::string>, kDeviceSlotCount> MidiDeviceNames;
    std::array<std::string, kDeviceSlotCount> OpenedDeviceNames;
    std::array<bool, kDeviceSlotCount> DeviceLost{};
    std::array<bool, kDeviceSlotCount> AwaitingDevice{};
    // The devices whose overflowing queue the user was told about; each is told once a run.
    std::set<std::string> overflowTold_;
};

} // namespace nkmidi
