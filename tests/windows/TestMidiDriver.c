/*
 * A MIDI input driver for wine's winmm, played by a test script. wine's winmm loads as its one
 * low-level driver the module that wine's audio device layer picked from the value "Audio" of
 * HKCU\Software\Wine\Drivers: with that value "nktestmidi", this module (system32's
 * winenktestmidi.drv) answers the audio layer's questions (one render endpoint, nothing to
 * play on) and is then winmm's MIDI driver, so that a program's midiInGetNumDevs,
 * midiInGetDevCaps, midiInOpen, midiInStart, midiInStop, midiInReset and midiInClose reach it.
 *
 * The script talks to it through three files in the folder that the environment variable
 * NK_TEST_MIDI_DIR names (a Windows path); without it the driver offers no inputs.
 *   devices  read once: one line per input, "device NAME" ("device" alone: an input with no
 *            name); "hold-start N" makes the midiInStart of input N wait until the play file
 *            says "release", so that the program's thread is held while the driver plays.
 *   play     lines appended by the script, played in order by a thread of the driver:
 *              data N S [D1 [D2]]   one short message (hexadecimal bytes) on input N
 *              burst N COUNT S D1   COUNT messages S D1 i for i = 0, 1, ... back to back
 *              pull N               input N is unplugged: an open input gets MIM_CLOSE and no
 *                                   input N can be opened until "back N"
 *              back N               input N is plugged in again
 *              release              the held midiInStart returns
 *   log      what the program asked and what the driver did, one line each ("caps N",
 *            "open N", "open N refused", "start N", "hold start N", "stop N", "reset N",
 *            "close N", "pulled N", "back N", "dropped N S D1 D2" for a message to an input
 *            that is not started).
 * Messages reach the program through the callback that winmm gave at open (DriverCallback), on
 * the driver's thread, as a real driver delivers them. The 32-bit build exports its names
 * undecorated (-Wl,--kill-at): wine looks them up by their plain names.
 */
#include <windows.h>

#include <mmsystem.h>

#include <mmddk.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAX_INPUTS 16
#define NAME_LENGTH 64

/* winmm's function that calls the program back as its open asked; mingw declares none. */
BOOL WINAPI DriverCallback(DWORD_PTR callback, DWORD flags, HDRVR device, DWORD message,
                           DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);

typedef struct {
    char name[NAME_LENGTH];
    BOOL pulled;
    BOOL open;
    BOOL started;
    DWORD startTicks;
    MIDIOPENDESC desc;
    DWORD callbackFlags;
} Input;

static Input inputs[MAX_INPUTS];
static UINT inputCount;
static int heldStart = -1;
static HANDLE released;
static CRITICAL_SECTION lock;
static char folder[MAX_PATH];
static INIT_ONCE initialised = INIT_ONCE_STATIC_INIT;

static void FilePath(char* path, const char* file) {
    snprintf(path, MAX_PATH, "%s\\%s", folder, file);
}

static void Log(const char* format, ...) {
    if (folder[0] == '\0') {
        return;
    }
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    const int length = vsnprintf(line, sizeof line - 1, format, arguments);
    va_end(arguments);
    if (length <= 0) {
        return;
    }
    strcat(line, "\n");
    char path[MAX_PATH];
    FilePath(path, "log");
    EnterCriticalSection(&lock);
    HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(file, line, (DWORD)strlen(line), &written, NULL);
        CloseHandle(file);
    }
    LeaveCriticalSection(&lock);
}

/* Calls the program back; the caller holds no lock, since the program may post from there. */
static void Notify(const Input* input, UINT message, DWORD_PTR param1, DWORD_PTR param2) {
    DriverCallback(input->desc.dwCallback, input->callbackFlags, (HDRVR)input->desc.hMidi, message,
                   input->desc.dwInstance, param1, param2);
}

static Input* InputAt(unsigned long number) {
    return number < inputCount ? &inputs[number] : NULL;
}

static void Deliver(unsigned long number, DWORD packed) {
    Input* input = InputAt(number);
    if (input == NULL) {
        return;
    }
    EnterCriticalSection(&lock);
    const BOOL playing = input->open && input->started && !input->pulled;
    Input copy = *input;
    LeaveCriticalSection(&lock);
    if (!playing) {
        Log("dropped %lu %02lX %02lX %02lX", number, packed & 0xFF, (packed >> 8) & 0xFF,
            (packed >> 16) & 0xFF);
        return;
    }
    Notify(&copy, MIM_DATA, packed, GetTickCount() - copy.startTicks);
}

static void Pull(unsigned long number) {
    Input* input = InputAt(number);
    if (input == NULL) {
        return;
    }
    EnterCriticalSection(&lock);
    input->pulled = TRUE;
    const BOOL open = input->open;
    Input copy = *input;
    LeaveCriticalSection(&lock);
    Log("pulled %lu", number);
    if (open) {
        Notify(&copy, MIM_CLOSE, 0, 0);
    }
}

static void Play(char* line) {
    char* rest = NULL;
    const char* verb = strtok_r(line, " \r", &rest);
    if (verb == NULL) {
        return;
    }
    unsigned long values[4] = {0, 0, 0, 0};
    int count = 0;
    const char* word;
    while (count < 4 && (word = strtok_r(NULL, " \r", &rest)) != NULL) {
        /* The input number and a burst's count are decimal, the message bytes hexadecimal. */
        const int base = count == 0 || (count == 1 && strcmp(verb, "burst") == 0) ? 10 : 16;
        values[count++] = strtoul(word, NULL, base);
    }
    if (strcmp(verb, "data") == 0 && count >= 2) {
        Deliver(values[0], values[1] | values[2] << 8 | values[3] << 16);
    } else if (strcmp(verb, "burst") == 0 && count == 4) {
        for (unsigned long i = 0; i < values[1]; ++i) {
            Deliver(values[0], values[2] | values[3] << 8 | (i & 0x7F) << 16);
        }
        Log("burst %lu done", values[0]);
    } else if (strcmp(verb, "pull") == 0 && count == 1) {
        Pull(values[0]);
    } else if (strcmp(verb, "back") == 0 && count == 1 && InputAt(values[0]) != NULL) {
        EnterCriticalSection(&lock);
        inputs[values[0]].pulled = FALSE;
        LeaveCriticalSection(&lock);
        Log("back %lu", values[0]);
    } else if (strcmp(verb, "release") == 0) {
        SetEvent(released);
    }
}

/* Plays the lines that the script appends to the play file, each once, in order. */
static DWORD WINAPI PlayThread(void* unused) {
    (void)unused;
    char path[MAX_PATH];
    FilePath(path, "play");
    LONGLONG done = 0;
    char pending[4096];
    size_t pendingLength = 0;
    for (;;) {
        Sleep(10);
        HANDLE file =
            CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        if (file == INVALID_HANDLE_VALUE) {
            continue;
        }
        LARGE_INTEGER offset;
        offset.QuadPart = done;
        DWORD length = 0;
        if (SetFilePointerEx(file, offset, NULL, FILE_BEGIN)) {
            ReadFile(file, pending + pendingLength, (DWORD)(sizeof pending - 1 - pendingLength),
                     &length, NULL);
        }
        CloseHandle(file);
        done += length;
        pendingLength += length;
        pending[pendingLength] = '\0';
        char* end;
        while ((end = strchr(pending, '\n')) != NULL) {
            *end = '\0';
            Play(pending);
            pendingLength -= (size_t)(end + 1 - pending);
            memmove(pending, end + 1, pendingLength + 1);
        }
    }
    return 0;
}

static void ReadDevices(void) {
    char path[MAX_PATH];
    FilePath(path, "devices");
    FILE* file = fopen(path, "r");
    if (file == NULL) {
        return;
    }
    char line[256];
    while (fgets(line, sizeof line, file) != NULL) {
        line[strcspn(line, "\r\n")] = '\0';
        if (strncmp(line, "device", 6) == 0 && (line[6] == '\0' || line[6] == ' ') &&
            inputCount < MAX_INPUTS) {
            const char* name = line[6] == ' ' ? line + 7 : "";
            snprintf(inputs[inputCount++].name, NAME_LENGTH, "%s", name);
        } else if (strncmp(line, "hold-start ", 11) == 0) {
            heldStart = atoi(line + 11);
        }
    }
    fclose(file);
}

static BOOL CALLBACK Initialise(INIT_ONCE* once, void* parameter, void** context) {
    (void)once;
    (void)parameter;
    (void)context;
    InitializeCriticalSection(&lock);
    released = CreateEventA(NULL, FALSE, FALSE, NULL);
    const DWORD length = GetEnvironmentVariableA("NK_TEST_MIDI_DIR", folder, sizeof folder);
    if (length == 0 || length >= sizeof folder) {
        folder[0] = '\0';
        return TRUE;
    }
    ReadDevices();
    HANDLE thread = CreateThread(NULL, 0, PlayThread, NULL, 0, NULL);
    if (thread != NULL) {
        CloseHandle(thread);
    }
    return TRUE;
}

static DWORD Capabilities(UINT number, MIDIINCAPSW* caps, DWORD_PTR size) {
    MIDIINCAPSW filled;
    memset(&filled, 0, sizeof filled);
    filled.wMid = 0xFF;
    filled.wPid = (WORD)number;
    filled.vDriverVersion = 0x0100;
    MultiByteToWideChar(CP_ACP, 0, inputs[number].name, -1, filled.szPname, MAXPNAMELEN);
    filled.szPname[MAXPNAMELEN - 1] = 0;
    memcpy(caps, &filled, size < sizeof filled ? size : sizeof filled);
    Log("caps %u", number);
    return MMSYSERR_NOERROR;
}

static DWORD Open(UINT number, DWORD_PTR* instance, const MIDIOPENDESC* desc, DWORD flags) {
    Input* input = &inputs[number];
    EnterCriticalSection(&lock);
    DWORD result = MMSYSERR_NOERROR;
    if (input->pulled) {
        result = MMSYSERR_NODRIVER;
    } else if (input->open) {
        result = MMSYSERR_ALLOCATED;
    } else {
        input->desc = *desc;
        input->callbackFlags = HIWORD(flags) & DCB_TYPEMASK;
        input->open = TRUE;
        input->started = FALSE;
        *instance = number;
    }
    Input copy = *input;
    LeaveCriticalSection(&lock);
    if (result != MMSYSERR_NOERROR) {
        Log("open %u refused", number);
        return result;
    }
    Log("open %u", number);
    Notify(&copy, MIM_OPEN, 0, 0);
    return MMSYSERR_NOERROR;
}

static DWORD Start(UINT number) {
    EnterCriticalSection(&lock);
    inputs[number].started = TRUE;
    inputs[number].startTicks = GetTickCount();
    LeaveCriticalSection(&lock);
    Log("start %u", number);
    if ((int)number == heldStart) {
        Log("hold start %u", number);
        WaitForSingleObject(released, 60000);
    }
    return MMSYSERR_NOERROR;
}

static DWORD Stop(UINT number, const char* verb) {
    EnterCriticalSection(&lock);
    inputs[number].started = FALSE;
    LeaveCriticalSection(&lock);
    Log("%s %u", verb, number);
    return MMSYSERR_NOERROR;
}

static DWORD Close(UINT number) {
    EnterCriticalSection(&lock);
    const BOOL open = inputs[number].open;
    inputs[number].open = FALSE;
    inputs[number].started = FALSE;
    Input copy = inputs[number];
    LeaveCriticalSection(&lock);
    Log("close %u", number);
    if (open) {
        Notify(&copy, MIM_CLOSE, 0, 0);
    }
    return MMSYSERR_NOERROR;
}

__declspec(dllexport) DWORD WINAPI
    midMessage(UINT number, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2) {
    InitOnceExecuteOnce(&initialised, Initialise, NULL, NULL);
    if (message == MIDM_INIT || message == DRVM_EXIT || message == DRVM_ENABLE ||
        message == DRVM_DISABLE) {
        return MMSYSERR_NOERROR;
    }
    if (message == MIDM_GETNUMDEVS) {
        return inputCount;
    }
    if (number >= inputCount) {
        return MMSYSERR_BADDEVICEID;
    }
    switch (message) {
    case MIDM_GETDEVCAPS:
        return Capabilities(number, (MIDIINCAPSW*)param1, param2);
    case MIDM_OPEN:
        return Open(number, (DWORD_PTR*)instance, (const MIDIOPENDESC*)param1, (DWORD)param2);
    case MIDM_START:
        return Start(number);
    case MIDM_STOP:
        return Stop(number, "stop");
    case MIDM_RESET:
        return Stop(number, "reset");
    case MIDM_CLOSE:
        return Close(number);
    default:
        /* No buffers for system exclusive data: MIDM_PREPARE, MIDM_ADDBUFFER and the rest. */
        return MMSYSERR_NOTSUPPORTED;
    }
}

__declspec(dllexport) LRESULT WINAPI
    DriverProc(DWORD_PTR id, HDRVR driver, UINT message, LPARAM param1, LPARAM param2) {
    switch (message) {
    case DRV_LOAD:
    case DRV_FREE:
    case DRV_OPEN:
    case DRV_CLOSE:
    case DRV_ENABLE:
    case DRV_DISABLE:
        return 1;
    case DRV_QUERYCONFIGURE:
        return 0;
    default:
        return DefDriverProc(id, driver, message, param1, param2);
    }
}

/* What wine's audio device layer asks of a driver before winmm takes it as its MIDI driver. */
#define PRIORITY_PREFERRED 3
#define RENDER 0

__declspec(dllexport) int WINAPI GetPriority(void) {
    return PRIORITY_PREFERRED;
}

/* One render endpoint; the arrays are the caller's to free with HeapFree. */
__declspec(dllexport) HRESULT WINAPI
    GetEndpointIDs(int flow, WCHAR*** ids, GUID** guids, UINT* count, UINT* defaultIndex) {
    static const WCHAR endpoint[] = L"nkTest MIDI";
    static const GUID endpointGuid = {
        0x6e6b7465, 0x7374, 0x4d49, {0x44, 0x49, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}};
    *ids = NULL;
    *guids = NULL;
    *count = 0;
    *defaultIndex = 0;
    if (flow != RENDER) {
        return S_OK;
    }
    HANDLE heap = GetProcessHeap();
    *ids = HeapAlloc(heap, 0, sizeof(WCHAR*));
    *guids = HeapAlloc(heap, 0, sizeof(GUID));
    if (*ids == NULL || *guids == NULL) {
        return E_OUTOFMEMORY;
    }
    (*ids)[0] = HeapAlloc(heap, 0, sizeof endpoint);
    if ((*ids)[0] == NULL) {
        return E_OUTOFMEMORY;
    }
    memcpy((*ids)[0], endpoint, sizeof endpoint);
    (*guids)[0] = endpointGuid;
    *count = 1;
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI GetAudioEndpoint(void* key, void* device, void** client) {
    (void)key;
    (void)device;
    *client = NULL;
    return E_NOTIMPL;
}

__declspec(dllexport) HRESULT WINAPI GetAudioSessionManager(void* device, void** manager) {
    (void)device;
    *manager = NULL;
    return E_NOTIMPL;
}
