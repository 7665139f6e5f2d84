// The multimedia MIDI input functions of Windows, reached through one table so that tests can
// stand in for a driver: their own device list, and the callback called from a thread of
// their own exactly as a driver calls it.
#pragma once

#include <windows.h>

#include <mmsystem.h>

namespace nkmidi {

struct WinMmCalls {
    UINT(WINAPI* GetNumDevs)();
    MMRESULT(WINAPI* GetDevCaps)(UINT_PTR device, LPMIDIINCAPSA caps, UINT size);
    MMRESULT(WINAPI* Open)
    (LPHMIDIIN handle, UINT device, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
    MMRESULT(WINAPI* Start)(HMIDIIN handle);
    MMRESULT(WINAPI* Stop)(HMIDIIN handle);
    MMRESULT(WINAPI* Reset)(HMIDIIN handle);
    MMRESULT(WINAPI* Close)(HMIDIIN handle);
    MMRESULT(WINAPI* GetId)(HMIDIIN handle, LPUINT device);
};

// The functions of winmm.dll itself.
const WinMmCalls& SystemWinMmCalls();

} // namespace nkmidi
