// The endpoint's platform on Linux: BSD sockets, with notifications, the thread timer, the
// message box and the delivery going through the nkMessaging layer that the program shares.
#include "EndpointPlatform.h"

#include "Messaging.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>

// After the system headers, which define the option names.
#include "SocketOptionNames.h"

namespace nkcom {

namespace {

int Descriptor(SocketHandle socket) {
    return static_cast<int>(socket);
}

// The socket address of one datagram: the parsed dotted address, else the first IPv4 address
// of the host name, looked up now.
bool ResolveDestination(const Destination& destination, sockaddr_in& address) {
    address = sockaddr_in{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(destination.Port));
    if (destination.Dotted) {
        address.sin_addr.s_addr = destination.Ipv4;
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (destination.Address.empty() ||
        getaddrinfo(destination.Address.c_str(), nullptr, &hints, &found) != 0) {
        return false;
    }
    address.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

// Passes the messaging layer's readiness reports on to the endpoint.
class NotificationAdapter final : public nkmsg::SocketHandler {
public:
    explicit NotificationAdapter(SocketNotificationHandler& handler) : handler_(handler) {}
    void OnSocketReady(int, unsigned events) override {
        if (events & nkmsg::SocketReadable) {
            handler_.OnReceive();
        }
    }

private:
    SocketNotificationHandler& handler_;
};

void RunThreadTimerProc(nkmsg::TimerId, void* context) {
    reinterpret_cast<ThreadTimerProc>(context)();
}

class LinuxEndpointPlatform final : public EndpointPlatform {
public:
    int CreateDatagramSocket(SocketHandle& socket) override {
        // Non-blocking like the sockets of the Windows socket class: neither the read of a
        // notification that another read already served nor the poll may wait.
        const int descriptor = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (descriptor < 0) {
            return errno;
        }
        socket = static_cast<SocketHandle>(descriptor);
        return 0;
    }

    int RequestNotifications(SocketHandle socket, SocketNotificationHandler& handler) override {
        // Read readiness only: write readiness of a datagram socket is reported without pause
        // on Linux, and the endpoint has nothing to do with it.
        auto adapter = std::make_unique<NotificationAdapter>(handler);
        if (!nkmsg::WatchSocket(Descriptor(socket), nkmsg::SocketReadable, *adapter)) {
            return errno;
        }
        adapters_[Descriptor(socket)] = std::move(adapter);
        return 0;
    }

    int SetSocketOption(SocketHandle socket, SocketOption option, int value) override {
        if (setsockopt(Descriptor(socket), SOL_SOCKET, SocketOptionName(option), &value,
                       sizeof value) != 0) {
            return errno;
        }
        return 0;
    }

    int BindToAllAddresses(SocketHandle socket, unsigned port) override {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        local.sin_port = htons(static_cast<std::uint16_t>(port));
        if (bind(Descriptor(socket), reinterpret_cast<const sockaddr*>(&local), sizeof local) !=
            0) {
            return errno;
        }
        return 0;
    }

    void CloseSocket(SocketHandle socket) override {
        nkmsg::UnwatchSocket(Descriptor(socket));
        adapters_.erase(Descriptor(socket));
        close(Descriptor(socket));
    }

    long Receive(SocketHandle socket, std::uint8_t* area, std::size_t capacity, bool peek,
                 SenderAddress* sender) override {
        // MSG_TRUNC gives the datagram's real length, so one longer than the area is told
        // apart from one that fills it exactly.
        const int flags = peek ? MSG_PEEK : MSG_TRUNC;
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        const ssize_t received = recvfrom(Descriptor(socket), area, capacity, flags,
                                          reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (sender != nullptr) {
            *sender = SenderAddress{from.sin_addr.s_addr, from.sin_port};
        }
        if (received < 0) {
            return -1;
        }
        if (!peek && static_cast<std::size_t>(received) > capacity) {
            errno = EMSGSIZE;
            return -1;
        }
        return static_cast<long>(received);
    }

    std::size_t ReceiveBatch(SocketHandle socket, DatagramBatch& batch) override {
        iovec areas[DatagramBatch::Capacity];
        sockaddr_in senders[DatagramBatch::Capacity] = {};
        mmsghdr headers[DatagramBatch::Capacity] = {};
        for (std::size_t index = 0; index < DatagramBatch::Capacity; ++index) {
            areas[index] = {batch.areas[index], MaxReadBytes};
            headers[index].msg_hdr.msg_iov = &areas[index];
            headers[index].msg_hdr.msg_iovlen = 1;
            headers[index].msg_hdr.msg_name = &senders[index];
            headers[index].msg_hdr.msg_namelen = sizeof senders[index];
        }
        // Takes what waits and returns at once: fewer than a batch means the socket is empty.
        const int received =
            recvmmsg(Descriptor(socket), headers, DatagramBatch::Capacity, MSG_DONTWAIT, nullptr);
        if (received <= 0) {
            return 0;
        }
        for (int index = 0; index < received; ++index) {
            const mmsghdr& header = headers[index];
            batch.sizes[index] = (header.msg_hdr.msg_flags & MSG_TRUNC) != 0
                                     ? -1
                                     : static_cast<long>(header.msg_len);
            batch.senders[index] =
                SenderAddress{senders[index].sin_addr.s_addr, senders[index].sin_port};
        }
        return static_cast<std::size_t>(received);
    }

    // Any of the dotted forms inet_aton knows.
    Destination MakeDestination(const char* address, unsigned port) override {
        Destination destination{address, port};
        in_addr parsed{};
        if (inet_aton(address, &parsed) != 0) {
            destination.Dotted = true;
            destination.Ipv4 = parsed.s_addr;
        }
        return destination;
    }

    long SendTo(SocketHandle socket, const std::uint8_t* bytes, std::size_t size,
                const Destination& destination) override {
        sockaddr_in address;
        if (!ResolveDestination(destination, address)) {
            errno = EINVAL;
            return -1;
        }
        return static_cast<long>(sendto(Descriptor(socket), bytes, size, 0,
                                        reinterpret_cast<const sockaddr*>(&address),
                                        sizeof address));
    }

    TimerId SetThreadTimer(unsigned milliseconds, ThreadTimerProc proc) override {
        return nkmsg::SetThreadTimer(0, milliseconds, &RunThreadTimerProc,
                                     reinterpret_cast<void*>(proc));
    }

    void KillThreadTimer(TimerId timer) override { nkmsg::KillThreadTimer(timer); }

    void ShowMessageBox(const char* text) override { nkmsg::ShowMessageBox(text); }

    // A window of this thread gets the text at once; a window of another thread gets a copy
    // through its own thread's queue, in the order received (a sent message cannot cross
    // threads here). Either way the text is valid only during the handler's call.
    void DeliverToWindow(NkWindowHandle window, unsigned message, const char* text) override {
        if (!nkmsg::SendMessage(window, message, 0, reinterpret_cast<nkmsg::LParam>(text))) {
            nkmsg::PostTextMessage(window, message, 0, text);
        }
    }

private:
    std::map<int, std::unique_ptr<NotificationAdapter>> adapters_;
};

} // namespace

EndpointPlatform& SystemEndpointPlatform() {
    static LinuxEndpointPlatform platform;
    return platform;
}

} // namespace nkcom
