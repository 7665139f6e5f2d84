// What the Windows tests of nkCom.dll need around the library: a window that records what is
// delivered to it, a message pump, a plain UDP socket that watches the wire, a stand-in for
// the library's message box, and a tally of the checks.
#pragma once

// Windows Sockets 2 before the rest of the Windows headers, which would bring the old one.
#include <winsock2.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace wintest {

// Prints one check's outcome and counts it.
void Check(bool passed, const std::string& what);
// Prints the tally; the process's exit code: 0 when every check passed.
int Summary();

// Shows bytes as hexadecimal pairs, for messages and for comparing texts byte for byte.
std::string Hex(const std::string& bytes);
bool ParseHex(const char* hex, std::string& bytes);

// A window of the calling thread that records each message of one number.
class DeliveryWindow {
public:
    explicit DeliveryWindow(UINT message);
    ~DeliveryWindow();
    DeliveryWindow(const DeliveryWindow&) = delete;
    DeliveryWindow& operator=(const DeliveryWindow&) = delete;

    HWND handle() const { return window_; }
    const std::vector<std::string>& texts() const { return texts_; }
    void Clear() { texts_.clear(); }
    // Deliveries whose wParam was not 0.
    int badWParams() const { return badWParams_; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    UINT message_;
    HWND window_ = nullptr;
    std::vector<std::string> texts_;
    int badWParams_ = 0;
};

// Dispatches the messages already queued for the calling thread; posts are queued when
// PostMessageA returns.
void PumpPending();

// Dispatches the calling thread's messages until done gives true or the limit has passed.
// Returns done's last answer. The limit only ends a test that would otherwise hang.
bool PumpUntil(const std::function<bool()>& done, DWORD limitMilliseconds);

// A plain Windows Sockets datagram socket on the port, sharing it with the endpoint (or, when
// exclusive, keeping everyone else off it).
class RawUdpSocket {
public:
    RawUdpSocket(unsigned port, bool exclusive);
    ~RawUdpSocket();
    RawUdpSocket(const RawUdpSocket&) = delete;
    RawUdpSocket& operator=(const RawUdpSocket&) = delete;

    bool ok() const { return ok_; }
    // Waits for the next datagram; false when none came within the limit.
    bool Receive(std::string& datagram, DWORD limitMilliseconds);
    // Takes every datagram that has already arrived.
    void Drain();
    // Frames an ASCII text as the network does and broadcasts it on the loopback network.
    void BroadcastFramed(const std::string& text);

private:
    SOCKET socket_ = INVALID_SOCKET;
    unsigned port_;
    bool ok_ = false;
};

// The framed form of an ASCII text: its bytes and the checksum byte.
std::string FrameAscii(const std::string& text);

// A port that no socket of this computer uses at the moment.
unsigned FreeUdpPort();

// The library's message boxes, recorded instead of shown.
struct RecordedMessageBox {
    std::string text;
    std::string caption;
    UINT type;
};
// Makes module's calls of user32's MessageBoxA land in the recorder. False when the module
// does not import it.
bool RecordMessageBoxesOf(HMODULE module);
std::vector<RecordedMessageBox>& RecordedMessageBoxes();

} // namespace wintest
