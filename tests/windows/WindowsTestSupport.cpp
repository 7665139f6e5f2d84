/*
 * Gives the Windows tests their tally and lets them read what the library puts out. A window
 * procedure stores the texts delivered to it, but only while the test's thread runs its message
 * loop, which PumpUntil does between looks at a condition. Datagrams are read straight from a
 * socket bound to the port, and message boxes land in one list shared by the whole process. Boxes
 * are caught only once the module's import slot is patched, so that step comes before the calls
 * under test.
 */
#include "WindowsTestSupport.h"

#include "Checksum.h"

#include <cstdio>
#include <cstring>

namespace wintest {

namespace {

int passedChecks = 0;
int failedChecks = 0;

constexpr char DeliveryWindowClass[] = "nkComTestDelivery";

} // namespace

void Check(bool passed, const std::string& what) {
    std::printf("%s: %s\n", passed ? "ok" : "FAIL", what.c_str());
    // Flushed line by line, so that the outcomes so far are kept if a later check crashes the
    // process.
    std::fflush(stdout);
    // The conditional gives the counter itself, not a copy, so the increment lands in the chosen
    // one.
    ++(passed ? passedChecks : failedChecks);
}

int Summary() {
    std::printf("%d passed, %d failed\n", passedChecks, failedChecks);
    std::fflush(stdout);
    // A run in which nothing was checked fails too: 0 passed and 0 failed gives 1.
    return failedChecks == 0 && passedChecks > 0 ? 0 : 1;
}

std::string Hex(const std::string& bytes) {
    std::string out;
    char pair[3];
    for (const char byte : bytes) {
        // Without the cast a signed char such as E9 would widen to FFFFFFE9 and be cut to "FF".
        std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(byte));
        out += pair;
    }
    return out;
}

bool ParseHex(const char* hex, std::string& bytes) {
    bytes.clear();
    const std::size_t length = std::strlen(hex);
    if (length % 2 != 0) {
        return false;
    }
    for (std::size_t i = 0; i < length; i += 2) {
        unsigned value = 0;
        if (std::sscanf(hex + i, "%2x", &value) != 1) {
            return false;
        }
        bytes += static_cast<char>(value);
    }
    return true;
}

DeliveryWindow::DeliveryWindow(UINT message) : message_(message) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = DeliveryWindowClass;
    // The result is ignored: for a second window the class already exists with the same procedure,
    // and creating the window still works.
    RegisterClassA(&windowClass);
    // Message-only: it needs no desktop, so the tests run without a display.
    window_ = CreateWindowExA(0, DeliveryWindowClass, "nkCom test", 0, 0, 0, 0, 0, HWND_MESSAGE,
                              nullptr, windowClass.hInstance, nullptr);
    // Messages sent during creation come before this pointer is set; WindowProc finds null then
    // and leaves them to the default procedure.
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

DeliveryWindow::~DeliveryWindow() {
    DestroyWindow(window_);
}

LRESULT CALLBACK DeliveryWindow::WindowProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    auto* self = reinterpret_cast<DeliveryWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self != nullptr && message == self->message_) {
        // Copies the text up to its first zero byte, so the record doesn't depend on the sender's
        // buffer afterwards.
        self->texts_.emplace_back(reinterpret_cast<const char*>(lParam));
        if (wParam != 0) {
            ++self->badWParams_;
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void PumpPending() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

bool PumpUntil(const std::function<bool()>& done, DWORD limitMilliseconds) {
    const ULONGLONG deadline = GetTickCount64() + limitMilliseconds;
    // The condition is asked before the clock, so a result brought by the last round of messages
    // counts even when the limit has just passed.
    while (!done()) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) {
            return false;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now),
                                  QS_ALLINPUT);
        PumpPending();
    }
    return true;
}

RawUdpSocket::RawUdpSocket(unsigned port, bool exclusive) : port_(port) {
    socket_ = socket(AF_INET, SOCK_DGRAM, 0);
    const BOOL on = TRUE;
    const char* onBytes = reinterpret_cast<const char*>(&on);
    setsockopt(socket_, SOL_SOCKET, SO_BROADCAST, onBytes, sizeof on);
    // Has to precede bind, which is where the choice between sharing and holding the port takes
    // effect.
    setsockopt(socket_, SOL_SOCKET, exclusive ? SO_EXCLUSIVEADDRUSE : SO_REUSEADDR, onBytes,
               sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(static_cast<u_short>(port));
    ok_ = socket_ != INVALID_SOCKET &&
          bind(socket_, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
}

RawUdpSocket::~RawUdpSocket() {
    if (socket_ != INVALID_SOCKET) {
        closesocket(socket_);
    }
}

bool RawUdpSocket::Receive(std::string& datagram, DWORD limitMilliseconds) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket_, &readable);
    // Splits the limit into seconds and microseconds: 1500 ms becomes 1 s and 500000 us. A limit
    // of 0 only polls, which is what ends the loop in Drain.
    timeval limit{static_cast<long>(limitMilliseconds / 1000),
                  static_cast<long>(limitMilliseconds % 1000) * 1000};
    if (select(0, &readable, nullptr, nullptr, &limit) != 1) {
        return false;
    }
    char area[2048];
    const int received = recv(socket_, area, sizeof area, 0);
    // An empty datagram gives 0 and counts as received; one longer than the buffer is an error on
    // Windows and gives false.
    if (received < 0) {
        return false;
    }
    datagram.assign(area, static_cast<std::size_t>(received));
    return true;
}

void RawUdpSocket::Drain() {
    std::string ignored;
    while (Receive(ignored, 0)) {
    }
}

void RawUdpSocket::BroadcastFramed(const std::string& text) {
    const std::string framed = FrameAscii(text);
    sockaddr_in destination{};
    destination.sin_family = AF_INET;
    destination.sin_addr.s_addr = inet_addr("127.255.255.255");
    destination.sin_port = htons(static_cast<u_short>(port_));
    sendto(socket_, framed.data(), static_cast<int>(framed.size()), 0,
           reinterpret_cast<const sockaddr*>(&destination), sizeof destination);
}

std::string FrameAscii(const std::string& text) {
    const auto* body = reinterpret_cast<const std::uint8_t*>(text.data());
    return text + static_cast<char>(nkcom::Checksum(body, text.size()));
}

unsigned FreeUdpPort() {
    const SOCKET probe = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    // The port is still 0 here, so the system picks a free one, which getsockname then reads back.
    // Closing the probe lets the caller bind it, but doesn't reserve it.
    bind(probe, reinterpret_cast<const sockaddr*>(&local), sizeof local);
    int size = sizeof local;
    getsockname(probe, reinterpret_cast<sockaddr*>(&local), &size);
    closesocket(probe);
    return ntohs(local.sin_port);
}

std::vector<RecordedMessageBox>& RecordedMessageBoxes() {
    static std::vector<RecordedMessageBox> boxes;
    return boxes;
}

namespace {

// Called through MessageBoxA's slot, so signature and calling convention must match it. IDOK lets
// the caller go on as if the box had been dismissed.
int WINAPI RecordMessageBox(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    RecordedMessageBoxes().push_back(
        {text != nullptr ? text : "", caption != nullptr ? caption : "", type});
    return IDOK;
}

// The slot of module's import address table through which it calls function of dll.
ULONG_PTR* FindImportSlot(HMODULE module, const char* dll, const char* function) {
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    auto* descriptor = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
    for (; descriptor->Name != 0; ++descriptor) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + descriptor->Name), dll) != 0) {
            continue;
        }
        // The loader overwrites the second table with addresses while the first keeps the names.
        // Both run in step, so the entry that matches by name gives the position of the slot to
        // patch.
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + descriptor->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + descriptor->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                continue;
            }
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0) {
                return reinterpret_cast<ULONG_PTR*>(&slots->u1.Function);
            }
        }
    }
    return nullptr;
}

} // namespace

bool RecordMessageBoxesOf(HMODULE module) {
    ULONG_PTR* slot = FindImportSlot(module, "user32.dll", "MessageBoxA");
    if (slot == nullptr) {
        return false;
    }
    DWORD protection = 0;
    // The table may lie in read-only memory, where the store would fault. The second call puts the
    // old protection back; it needs a valid output pointer too, hence the reused variable.
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
    *slot = reinterpret_cast<ULONG_PTR>(&RecordMessageBox);
    VirtualProtect(slot, sizeof *slot, protection, &protection);
    return true;
}

} // namespace wintest
