// The winmm MIDI input service with a driver of the test's own: a device list of eight inputs,
// and the callback that midiInOpen was given, called from a thread of the test exactly as a
// driver calls it (MIM_DATA with the short message and its time stamp, MIM_CLOSE when the
// device goes away, MIM_CLOSE again during midiInClose). Wine has no MIDI devices on these
// machines, so no real driver is at hand.
#include "nkMidiWineChecks.h"

#include "MidiTestHost.h"
#include "WindowsTestSupport.h"

#include "../base/win/Win32WindowPoster.h"
#include "base/WindowMessages.h"
#include "midi/MidiInput.h"
#include "midi/MidiInputSlots.h"
#include "midi/win/WinMmMidiInputService.h"

#include <cstring>
#include <string>
#include <thread>
#include <vector>

using wintest::Check;

namespace {

using namespace nkmidi;

// The test's driver: what the service asked of it, and the callback it was given.
struct TestDriver {
    static constexpr UINT kDevices = 8;
    DWORD_PTR callback = 0;
    DWORD_PTR instance = 0;
    DWORD flags = 0;
    int starts = 0;
    int stops = 0;
    int resets = 0;
    int closes = 0;
    bool failOpen = false;

    void Call(UINT message, DWORD_PTR param1, DWORD_PTR param2) const {
        reinterpret_cast<void(CALLBACK*)(HMIDIIN, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR)>(callback)(
            Handle(), message, instance, param1, param2);
    }
    static HMIDIIN Handle() { return reinterpret_cast<HMIDIIN>(0x5150); }
};
TestDriver driver;

UINT WINAPI GetNumDevs() {
    return TestDriver::kDevices;
}
MMRESULT WINAPI GetDevCaps(UINT_PTR device, LPMIDIINCAPSA caps, UINT size) {
    if (device >= TestDriver::kDevices || size < sizeof(MIDIINCAPSA)) {
        return MMSYSERR_BADDEVICEID;
    }
    std::memset(caps, 0, size);
    // Device 3 has no name; the others are named after their number.
    if (device != 3) {
        std::snprintf(caps->szPname, sizeof caps->szPname, "Pedalboard %u",
                      static_cast<unsigned>(device));
    }
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI Open(LPHMIDIIN handle, UINT device, DWORD_PTR callback, DWORD_PTR instance,
                     DWORD flags) {
    if (driver.failOpen) {
        return MMSYSERR_ALLOCATED;
    }
    if (device >= TestDriver::kDevices) {
        return MMSYSERR_BADDEVICEID;
    }
    *handle = TestDriver::Handle();
    driver.callback = callback;
    driver.instance = instance;
    driver.flags = flags;
    driver.Call(MIM_OPEN, 0, 0);
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI Start(HMIDIIN) {
    ++driver.starts;
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI Stop(HMIDIIN) {
    ++driver.stops;
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI Reset(HMIDIIN) {
    ++driver.resets;
    return MMSYSERR_NOERROR;
}
// A driver says goodbye during midiInClose, on the caller's thread.
MMRESULT WINAPI Close(HMIDIIN) {
    ++driver.closes;
    driver.Call(MIM_CLOSE, 0, 0);
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI GetId(HMIDIIN, LPUINT device) {
    *device = 0;
    return MMSYSERR_NOERROR;
}
const WinMmCalls kTestCalls = {GetNumDevs, GetDevCaps, Open, Start, Stop, Reset, Close, GetId};

// A window of the test that counts the main window's MIDI messages.
class CountingWindow {
public:
    CountingWindow() {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &Proc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "nkMidiTestMidiWindow";
        RegisterClassA(&windowClass);
        window = CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                 nullptr, windowClass.hInstance, nullptr);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~CountingWindow() { DestroyWindow(window); }
    HWND window;
    int midiData = 0;
    int closed = 0;
    WPARAM lastSlot = 99;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<CountingWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (self != nullptr && (message == MsgMidiData || message == MsgMidiInputClosed)) {
            ++(message == MsgMidiData ? self->midiData : self->closed);
            self->lastSlot = wParam;
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
};

std::uint32_t NoteOn(int key) {
    return 0x90u | (static_cast<std::uint32_t>(key) << 8) | (100u << 16);
}

} // namespace

void CheckMidiInput() {
    WinMmMidiInputService service(kTestCalls);
    Check(service.DeviceCount() == 8, "the device count is midiInGetNumDevs");
    std::string name;
    Check(service.DeviceName(6, name) == MidiResult::Ok && name == "Pedalboard 6",
          "a device's name is its product name from midiInGetDevCapsA");
    Check(service.DeviceName(3, name) == MidiResult::Ok && name.empty(),
          "a device without a product name gives the empty name");
    Check(service.DeviceName(8, name) == MidiResult::BadDeviceId,
          "a number beyond the list is a bad device id");

    CountingWindow window;
    Win32WindowPoster poster(window.window);
    MidiInput input(poster, 2, service.QueueEntries());
    Check(service.Open(&input.Handle, 2, &MidiInCallback, &input) == MidiResult::Ok &&
              input.Handle != nullptr,
          "midiInOpen opens the device and the input gets its handle");
    Check(driver.flags == CALLBACK_FUNCTION, "the driver is given a callback function");
    Check(service.Start(input.Handle) == MidiResult::Ok && driver.starts == 1,
          "midiInStart starts it");

    // 70 note-ons and a clock tick, on the driver's thread, before the main thread drains.
    std::thread driverThread([] {
        for (int key = 0; key < 70; ++key) {
            driver.Call(MIM_DATA, NoteOn(key), static_cast<DWORD_PTR>(1000 + key));
            if (key == 10) {
                driver.Call(MIM_DATA, 0xF8, 1010);
            }
        }
    });
    driverThread.join();
    // A driver delivers one message at a time: the queue keeps 63, and the first message that
    // finds it full marks the input, so that the window can warn. One notice is posted until
    // the window begins to drain, however many messages wait.
    wintest::PumpUntil([&] { return window.midiData >= 1; }, 5000);
    wintest::PumpPending();
    Check(window.midiData == 1 && window.lastSlot == 2 && input.Overflowed.load(),
          "the first stored message posts 963 with the slot and the others none while it "
          "waits (63 stored of 70 messages, the clock never), and the first dropped one marks "
          "the input overflowed");
    input.BeginDrain();
    std::vector<MidiQueueEntry> entries;
    MidiQueueEntry entry{};
    while (input.Queue.TryPop(entry)) {
        entries.push_back(entry);
    }
    bool inOrder = entries.size() == 63;
    for (std::size_t i = 0; inOrder && i < entries.size(); ++i) {
        inOrder = entries[i].Message == NoteOn(static_cast<int>(i)) && entries[i].Time == 1000 + i;
    }
    Check(inOrder, "the queue holds the first 63 messages in order with the driver's time stamps");

    // The device goes away: the driver's MIM_CLOSE on its own thread is the loss notice.
    std::thread([] { driver.Call(MIM_CLOSE, 0, 0); }).join();
    wintest::PumpUntil([&] { return window.closed >= 1; }, 5000);
    Check(window.closed == 1 && window.lastSlot == 2,
          "a MIM_CLOSE that the program did not cause posts 1046 with the slot");

    // The program's device slots open the device again and close it as the main window's end
    // does; the driver calls back into the newly opened input from now on.
    nkmidi::test::TestHost host;
    {
        MidiInputSlots slots(service, poster, host);
        slots.EnumerateMidiInputs();
        Check(slots.OpenMidiInput(2, 2, true) && host.Errors.empty() && driver.starts == 2,
              "the program's slot opens and starts the device");
        slots.CloseAllMidiInputs();
        Check(driver.stops == 1 && driver.resets == 1 && driver.closes == 1,
              "stop, reset and close reach the driver once each");
        std::thread([] { driver.Call(MIM_DATA, NoteOn(1), 5000); }).join();
        wintest::PumpPending();
        Check(window.closed == 1 && window.midiData == 1,
              "after the program's own close neither the close nor late data reach the window");
    }
    // The lost input is given back to the service.
    service.Close(input.Handle);
    input.Handle = nullptr;

    // A device held by another program.
    driver.failOpen = true;
    MidiInput second(poster, 0);
    Check(service.Open(&second.Handle, 0, &MidiInCallback, &second) == MidiResult::Failed &&
              second.Handle == nullptr,
          "a failed midiInOpen leaves nothing open");
    driver.failOpen = false;
}
