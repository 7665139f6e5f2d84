// MIDI input on Windows through the multimedia functions: the devices that midiInGetNumDevs
// counts, named by midiInGetDevCapsA, opened with a callback function that the driver calls on
// its own thread. The driver's MIM_DATA and MIM_CLOSE become the service's MimData and
// MimClose; a MIM_CLOSE the program did not cause by closing is the notice that the device
// went away. Devices that come and go reach the main window as WM_DEVICECHANGE, which the
// system sends to every top-level window, so the device-change listener is never called.
#pragma once

#include "midi/MidiInputServiceBase.h"
#include "midi/win/WinMmCalls.h"

namespace nkmidi {

struct WinMmInput : MidiInDevice {
    HMIDIIN Device = nullptr;
};

// Room for the five device slots of the program.
inline constexpr std::size_t kWinMmMaxInputs = 5;

class WinMmMidiInputService final : public MidiInputServiceBase<WinMmInput, kWinMmMaxInputs> {
public:
    explicit WinMmMidiInputService(const WinMmCalls& calls = SystemWinMmCalls());
    ~WinMmMidiInputService() override;
    WinMmMidiInputService(const WinMmMidiInputService&) = delete;
    WinMmMidiInputService& operator=(const WinMmMidiInputService&) = delete;

    unsigned DeviceCount() override;
    MidiResult DeviceName(unsigned device, std::string& name) override;
    MidiResult Open(MidiInHandle* handle, unsigned device, MidiInProc proc,
                    void* instance) override;
    std::optional<unsigned> DeviceNumberOf(MidiInHandle handle) override;
    MidiResult Start(MidiInHandle handle) override;
    MidiResult Stop(MidiInHandle handle) override;
    MidiResult Reset(MidiInHandle handle) override;
    MidiResult Close(MidiInHandle handle) override;

    // The callback function given to midiInOpen, with the service's input as instance data.
    static void CALLBACK DriverCallback(HMIDIIN device, UINT message, DWORD_PTR instance,
                                        DWORD_PTR param1, DWORD_PTR param2);

private:
    const WinMmCalls& calls_;
};

} // namespace nkmidi
