// What the endpoint needs from the platform: a datagram socket with read notifications on the
// thread that opened it, a timer of that thread, a message box and the synchronous delivery of a
// text to a window. Each platform implements it once (linux/, win/); the endpoint's logic in
// CEtherNetwork.cpp and EndpointExports.cpp is written against it alone.
#pragma once

#include "ReceiveBuffer.h"
#include "SenderBuffers.h"
#include "include/nkCom.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace nkcom {

// A socket of the platform: a file descriptor on Linux, a SOCKET on Windows.
using SocketHandle = std::uintptr_t;
inline constexpr SocketHandle NoSocket = ~SocketHandle{0};

// A timer of the calling thread; 0 stands for no timer.
using TimerId = std::uintptr_t;
using ThreadTimerProc = void (*)();

// Where the endpoint's datagrams go: the address text given to NKCOM_init and its port. A
// dotted address is parsed once, when the endpoint opens; any other text is looked up as a host
// name at each send, so that a name that moves is followed.
struct Destination {
    std::string Address;
    unsigned Port = 0;
    bool Dotted = false;
    std::uint32_t Ipv4 = 0; // in network byte order, when Dotted
};

enum class SocketOption { Broadcast, ReuseAddress, ReceiveBufferSize, SendBufferSize };

// Datagrams taken from the socket by one read, in order of arrival, each in a read area of its
// own of which at most MaxReadBytes are filled.
struct DatagramBatch {
    static constexpr std::size_t Capacity = 16;
    std::uint8_t areas[Capacity][ReadAreaSize];
    // Each datagram's size, or a negative value for a failed read, which contributes nothing.
    long sizes[Capacity];
    // Each datagram's sender.
    SenderAddress senders[Capacity];
};

// Receives the readiness notifications of a socket on the thread that asked for them.
class SocketNotificationHandler {
public:
    virtual ~SocketNotificationHandler() = default;
    // Data is ready to be read. Every receive call on the socket, a peek included, makes the
    // platform report data that is still waiting again.
    virtual void OnReceive() = 0;
};

class EndpointPlatform {
public:
    virtual ~EndpointPlatform() = default;

    // Socket set-up. Each returns 0 on success or the platform's socket error code.
    virtual int CreateDatagramSocket(SocketHandle& socket) = 0;
    virtual int RequestNotifications(SocketHandle socket, SocketNotificationHandler& handler) = 0;
    virtual int SetSocketOption(SocketHandle socket, SocketOption option, int value) = 0;
    virtual int BindToAllAddresses(SocketHandle socket, unsigned port) = 0;
    // Ends the socket's notifications and closes it.
    virtual void CloseSocket(SocketHandle socket) = 0;

    // Reads one datagram into area and, when sender is given, its sender's address. Returns
    // its size, or a negative value when the read failed; a datagram longer than capacity is
    // such a failure. With peek the datagram stays queued.
    virtual long Receive(SocketHandle socket, std::uint8_t* area, std::size_t capacity, bool peek,
                         SenderAddress* sender = nullptr) = 0;
    // Reads the datagrams that wait, at most a batch of them, without waiting for one. Returns
    // how many entries of the batch it filled; a datagram longer than MaxReadBytes is consumed
    // and its size negative. Fewer than a full batch means that the endpoint reads again only
    // on its next read notification. A platform whose notification comes again while data
    // waits may read one datagram at a time, as this one does.
    virtual std::size_t ReceiveBatch(SocketHandle socket, DatagramBatch& batch) {
        batch.sizes[0] = Receive(socket, batch.areas[0], MaxReadBytes, false, &batch.senders[0]);
        return 1;
    }
    // The destination of an address text and port, its dotted form parsed as the platform's
    // address functions read it.
    virtual Destination MakeDestination(const char* address, unsigned port) = 0;
    // Sends one datagram to the destination: its dotted address, else its text looked up as a
    // host name now; when the look-up fails, nothing is sent. Returns the number of bytes sent,
    // or a negative value.
    virtual long SendTo(SocketHandle socket, const std::uint8_t* bytes, std::size_t size,
                        const Destination& destination) = 0;

    // A repeating timer of the calling thread with no window. Returns 0 when none was set.
    virtual TimerId SetThreadTimer(unsigned milliseconds, ThreadTimerProc proc) = 0;
    virtual void KillThreadTimer(TimerId timer) = 0;

    // Shows text to the user with an OK button only and returns when it was acknowledged.
    virtual void ShowMessageBox(const char* text) = 0;

    // Hands text synchronously to the window's handler: message number, wParam 0, lParam the
    // text's address. The result of the handler is not used.
    virtual void DeliverToWindow(NkWindowHandle window, unsigned message, const char* text) = 0;
};

// The platform of the running system, defined by the platform's layer.
EndpointPlatform& SystemEndpointPlatform();

} // namespace nkcom
