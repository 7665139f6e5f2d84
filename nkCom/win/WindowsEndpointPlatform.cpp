// The endpoint's platform on Windows: Windows Sockets with notifications through a hidden
// window of the calling thread, thread timers, the library's message box and SendMessageA.
#include "EndpointPlatform.h"
#include "SocketNotificationWindow.h"
#include "ThreadTimers.h"

// Windows Sockets 2 before the rest of the Windows headers, which would bring the old one.
#include <winsock2.h>

#include <windows.h>

#include <cstring>

// After the system headers, which define the option names.
#include "SocketOptionNames.h"

namespace nkcom {

namespace {

int LastSocketError() {
    return WSAGetLastError();
}

SOCKET AsSocket(SocketHandle socket) {
    return static_cast<SOCKET>(socket);
}

// The parsed dotted address, else the text looked up as a host name now.
bool ResolveDestination(const Destination& destination, in_addr& address) {
    if (destination.Dotted) {
        address.s_addr = destination.Ipv4;
        return true;
    }
    const hostent* host = gethostbyname(destination.Address.c_str());
    if (host == nullptr || host->h_addrtype != AF_INET || host->h_length != sizeof address ||
        host->h_addr_list[0] == nullptr) {
        return false;
    }
    std::memcpy(&address, host->h_addr_list[0], sizeof address);
    return true;
}

class WindowsEndpointPlatform final : public EndpointPlatform {
public:
    int CreateDatagramSocket(SocketHandle& socket) override {
        const SOCKET created = ::socket(AF_INET, SOCK_DGRAM, 0);
        if (created == INVALID_SOCKET) {
            return LastSocketError();
        }
        socket = static_cast<SocketHandle>(created);
        return 0;
    }

    int RequestNotifications(SocketHandle socket, SocketNotificationHandler& handler) override {
        return win::RequestSocketNotifications(socket, handler);
    }

    int SetSocketOption(SocketHandle socket, SocketOption option, int value) override {
        if (setsockopt(AsSocket(socket), SOL_SOCKET, SocketOptionName(option),
                       reinterpret_cast<const char*>(&value), sizeof value) == SOCKET_ERROR) {
            return LastSocketError();
        }
        return 0;
    }

    int BindToAllAddresses(SocketHandle socket, unsigned port) override {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        local.sin_port = htons(static_cast<u_short>(port));
        if (bind(AsSocket(socket), reinterpret_cast<const sockaddr*>(&local), sizeof local) ==
            SOCKET_ERROR) {
            return LastSocketError();
        }
        return 0;
    }

    void CloseSocket(SocketHandle socket) override {
        win::CancelSocketNotifications(socket);
        closesocket(AsSocket(socket));
    }

    long Receive(SocketHandle socket, std::uint8_t* area, std::size_t capacity, bool peek,
                 SenderAddress* sender) override {
        // A datagram longer than capacity fails with WSAEMSGSIZE and is discarded (when not
        // peeking), so it contributes nothing.
        sockaddr_in from{};
        int fromSize = sizeof from;
        const int received =
            recvfrom(AsSocket(socket), reinterpret_cast<char*>(area), static_cast<int>(capacity),
                     peek ? MSG_PEEK : 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (sender != nullptr) {
            *sender = SenderAddress{from.sin_addr.s_addr, from.sin_port};
        }
        return received == SOCKET_ERROR ? -1 : received;
    }

    // A dotted address as inet_addr reads it. 255.255.255.255 reads as INADDR_NONE too, so it
    // is left to the host look-up, which gives it back as the address.
    Destination MakeDestination(const char* address, unsigned port) override {
        Destination destination{address, port};
        const unsigned long parsed = inet_addr(address);
        if (parsed != INADDR_NONE) {
            destination.Dotted = true;
            destination.Ipv4 = static_cast<std::uint32_t>(parsed);
        }
        return destination;
    }

    long SendTo(SocketHandle socket, const std::uint8_t* bytes, std::size_t size,
                const Destination& destination) override {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<u_short>(destination.Port));
        if (!ResolveDestination(destination, address.sin_addr)) {
            WSASetLastError(WSAEINVAL);
            return -1;
        }
        const int sent =
            sendto(AsSocket(socket), reinterpret_cast<const char*>(bytes), static_cast<int>(size),
                   0, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        return sent == SOCKET_ERROR ? -1 : sent;
    }

    TimerId SetThreadTimer(unsigned milliseconds, ThreadTimerProc proc) override {
        return win::SetThreadTimer(milliseconds, proc);
    }

    void KillThreadTimer(TimerId timer) override { win::KillThreadTimer(timer); }

    // The library's name as the title, an OK button only. Task-modal: the calling program's
    // windows wait for the answer, as they would for a box of its own.
    void ShowMessageBox(const char* text) override {
        MessageBoxA(nullptr, text, "nkCom", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
    }

    void DeliverToWindow(NkWindowHandle window, unsigned message, const char* text) override {
        SendMessageA(window, message, 0, reinterpret_cast<LPARAM>(text));
    }
};

} // namespace

EndpointPlatform& SystemEndpointPlatform() {
    static WindowsEndpointPlatform platform;
    return platform;
}

} // namespace nkcom
