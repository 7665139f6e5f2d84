#include "midi/win/WinMmMidiInputService.h"

namespace nkmidi {

const WinMmCalls& SystemWinMmCalls() {
    static const WinMmCalls calls = {midiInGetNumDevs, midiInGetDevCapsA, midiInOpen,  midiInStart,
                                     midiInStop,       midiInReset,       midiInClose, midiInGetID};
    return calls;
}

WinMmMidiInputService::WinMmMidiInputService(const WinMmCalls& calls) : calls_(calls) {}

WinMmMidiInputService::~WinMmMidiInputService() {
    CloseAllInputs();
}

unsigned WinMmMidiInputService::DeviceCount() {
    return calls_.GetNumDevs();
}

MidiResult WinMmMidiInputService::DeviceName(unsigned device, std::string& name) {
    MIDIINCAPSA caps = {};
    const MMRESULT result = calls_.GetDevCaps(device, &caps, sizeof caps);
    if (result == MMSYSERR_BADDEVICEID) {
        return MidiResult::BadDeviceId;
    }
    if (result != MMSYSERR_NOERROR) {
        return MidiResult::Failed;
    }
    caps.szPname[sizeof caps.szPname - 1] = '\0';
    name = caps.szPname;
    return MidiResult::Ok;
}

MidiResult WinMmMidiInputService::Open(MidiInHandle* handle, unsigned device, MidiInProc proc,
                                       void* instance) {
    // The entry is still free while the driver opens it, so the MIM_OPEN it sends meanwhile
    // reaches nobody, and a failed open leaves nothing to close. The driver's MIM_CLOSE tells
    // a device that goes away afterwards.
    const auto bind = [&](WinMmInput& input) {
        HMIDIIN opened = nullptr;
        const MMRESULT result =
            calls_.Open(&opened, device, reinterpret_cast<DWORD_PTR>(&DriverCallback),
                        reinterpret_cast<DWORD_PTR>(&input), CALLBACK_FUNCTION);
        if (result != MMSYSERR_NOERROR) {
            return result == MMSYSERR_BADDEVICEID ? MidiResult::BadDeviceId : MidiResult::Failed;
        }
        input.Device = opened;
        return MidiResult::Ok;
    };
    return OpenInput(handle, proc, instance, bind, [](const WinMmInput&) { return true; });
}

// The driver numbers its devices anew as they come and go; midiInGetID gives the number of an
// open one now.
std::optional<unsigned> WinMmMidiInputService::DeviceNumberOf(MidiInHandle handle) {
    const WinMmInput* input = inputs_.Find(handle);
    UINT device = 0;
    if (input == nullptr || calls_.GetId(input->Device, &device) != MMSYSERR_NOERROR) {
        return std::nullopt;
    }
    return device;
}

MidiResult WinMmMidiInputService::Start(MidiInHandle handle) {
    return StartInput(handle, [this](WinMmInput& input) {
        return calls_.Start(input.Device) == MMSYSERR_NOERROR;
    });
}

// The driver may refuse once its device is gone; the input stops all the same.
MidiResult WinMmMidiInputService::Stop(MidiInHandle handle) {
    WinMmInput* input = inputs_.Find(handle);
    if (input == nullptr) {
        return MidiResult::InvalidHandle;
    }
    calls_.Stop(input->Device);
    input->Stop();
    return MidiResult::Ok;
}

MidiResult WinMmMidiInputService::Reset(MidiInHandle handle) {
    WinMmInput* input = inputs_.Find(handle);
    if (input == nullptr) {
        return MidiResult::InvalidHandle;
    }
    calls_.Reset(input->Device);
    input->Stop();
    return MidiResult::Ok;
}

MidiResult WinMmMidiInputService::Close(MidiInHandle handle) {
    // The entry is freed (with its one close notice) first: the MIM_CLOSE that the driver
    // sends during midiInClose then finds it free and is not taken for a loss.
    WinMmInput* input = inputs_.Close(handle);
    if (input == nullptr) {
        return MidiResult::InvalidHandle;
    }
    calls_.Close(input->Device);
    input->Device = nullptr;
    return MidiResult::Ok;
}

void CALLBACK WinMmMidiInputService::DriverCallback(HMIDIIN device, UINT message,
                                                    DWORD_PTR instance, DWORD_PTR param1,
                                                    DWORD_PTR param2) {
    auto* input = reinterpret_cast<WinMmInput*>(instance);
    if (input == nullptr) {
        return;
    }
    MidiInDevice::Use use(*input);
    if (!use || device != input->Device) {
        return;
    }
    switch (message) {
    case MIM_DATA:
        input->DeliverShortMessage(static_cast<std::uint32_t>(param1),
                                   static_cast<std::uint32_t>(param2));
        break;
    case MIM_CLOSE:
        input->DeliverCloseNotice();
        break;
    default:
        // MIM_OPEN, MIM_ERROR, MIM_LONGDATA and the rest: no buffers for system exclusive
        // data are ever given to the driver.
        break;
    }
}

} // namespace nkmidi
