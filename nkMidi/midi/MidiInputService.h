// The platform's MIDI input service as the program uses it: input devices numbered from 0, each
// with a product name, opened with a callback that the service calls on a thread of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "midi/MidiEventQueue.h"

namespace nkmidi {

// One open input of a service; the handle is the pointer to it.
class MidiInDevice;
using MidiInHandle = MidiInDevice*;

// The callback's messages.
inline constexpr unsigned MimOpen = 0x3C1;
// The input was closed: by Close, or by the service because its device went away.
inline constexpr unsigned MimClose = 0x3C2;
// A short message: param1 holds the status byte in its lowest byte, data byte 1 in the next
// and data byte 2 in the third; param2 holds the milliseconds since the input was started.
inline constexpr unsigned MimData = 0x3C3;

using MidiInProc = void (*)(MidiInHandle handle, unsigned message, void* instance,
                            std::uint32_t param1, std::uint32_t param2);

enum class MidiResult { Ok, BadDeviceId, InvalidHandle, Failed };

// Told, on a thread of the service, that input devices were added, removed or renamed. It must
// return quickly and must not call the service.
class MidiDeviceChangeListener {
public:
    virtual ~MidiDeviceChangeListener() = default;
    virtual void OnMidiDevicesChanged() noexcept = 0;
};

// What every service guarantees:
// - Open writes the handle before the input can make its first callback.
// - MimData is delivered only between Start and the Stop, Reset or Close that follows it, on
//   the service's own thread, one short message per call, in the order of arrival. System
//   exclusive data is never delivered.
// - MimClose comes exactly once per opened input: on the service's thread when its device goes
//   away, or else on the caller's thread during Close.
// - Once Stop or Reset has returned, no MimData for that input is running or will run; once
//   Close has returned, no callback for it is running or will run, and the handle is invalid.
// - Stop, Reset and Close also succeed after the device has gone away.
class MidiInputService {
public:
    virtual ~MidiInputService() = default;

    virtual unsigned DeviceCount() = 0;
    // The device's product name; BadDeviceId for a number the service does not list now.
    virtual MidiResult DeviceName(unsigned device, std::string& name) = 0;

    virtual MidiResult Open(MidiInHandle* handle, unsigned device, MidiInProc proc,
                            void* instance) = 0;
    // The number under which the service lists the open input's device now, which changes as
    // other devices come and go; none when it lists that device no more. Devices of one name
    // are told apart by it.
    virtual std::optional<unsigned> DeviceNumberOf(MidiInHandle handle) = 0;
    virtual MidiResult Start(MidiInHandle handle) = 0;
    virtual MidiResult Stop(MidiInHandle handle) = 0;
    virtual MidiResult Reset(MidiInHandle handle) = 0;
    virtual MidiResult Close(MidiInHandle handle) = 0;

    // The entries of each input's event queue (one stays free): enough for every message the
    // service may deliver at once before the main window can run. A service that delivers one
    // message at a time needs no more than the default.
    virtual std::uint32_t QueueEntries() const { return MidiEventQueue::kDefaultEntries; }

    // The string-table text that tells that the service's whole MIDI system stopped (a sound
    // server that went away), while the inputs it closed for that reason wait to be handled;
    // 0 while the system runs. Inputs closed by a stop are told as one stop, not as lost devices.
    virtual int StopNotice() { return 0; }
    // The string-table text that says why the service can list no devices at all (no sequencer,
    // no server running), or 0 when it can list them.
    virtual int AbsenceReason() { return 0; }

    // The listener, or none; it must stay valid until it is replaced or the service is gone.
    virtual void SetDeviceChangeListener(MidiDeviceChangeListener* listener) = 0;
};

} // namespace nkmidi
