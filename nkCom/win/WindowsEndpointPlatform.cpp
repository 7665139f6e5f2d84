// The endpoint's platform on Windows: Windows Sockets with notifications through a hidden
// window of the calling thread, thread timers, the library's message box and SendMessageA.
#include "EndpointPlatform.h"
#include "LibraryMessageBox.h"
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

// The address text as a dotted IPv4 address, else as a host name looked up now.
bool ResolveDestination(const char* address, in_addr& destination) {
    destination.s_addr = inet_addr(address);
    if (destination.s_addr != INADDR_NONE) {
        return true;
    }
    // 255.255.255.255 reads as INADDR_NONE too; the host lookup gives it back as the address.
    const hostent* host = gethostbyname(address);
    if (host == nullptr || host->h_addrtype != AF_INET || host->h_length != sizeof destination ||
        host->h_addr_list[0] == nullptr) {
        return false;
    }
    std::memcpy(&destination, host->h_addr_list[0], sizeof destination);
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

    long SendTo(SocketHandle socket, const std::uint8_t* bytes, std::size_t size,
                const char* address, unsigned port) override {
        sockaddr_in destination{};
        destination.sin_family = AF_INET;
        destination.sin_port = htons(static_cast<u_short>(port));
        if (!ResolveDestination(address, destination.sin_addr)) {
            WSASetLastError(WSAEINVAL);
            return -1;
        }
        const int sent =
            sendto(AsSocket(socket), reinterpret_cast<const char*>(bytes), static_cast<int>(size),
                   0, reinterpret_cast<const sockaddr*>(&destination), sizeof destination);
        return sent == SOCKET_ERROR ? -1 : sent;
    }

    TimerId SetThreadTimer(unsigned milliseconds, ThreadTimerProc proc) override {
        return win::SetThreadTimer(milliseconds, proc);
    }

    void KillThreadTimer(TimerId timer) override { win::KillThreadTimer(timer); }

    void ShowMessageBox(const char* text) override { win::ShowLibraryMessageBox(text); }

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
