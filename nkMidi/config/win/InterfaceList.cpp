// The IPv4 interfaces of this computer from the interface-list request of Windows Sockets 2.2,
// in the order the system lists them.
#include "config/BroadcastAddress.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace nkmidi {

namespace {

// Room for 64 entries.
constexpr int kMaxInterfaces = 64;

// Winsock counts startups, so each successful WSAStartup is matched by one WSACleanup; a copy
// would clean up twice, hence none is allowed.
class WinsockSession {
public:
    WinsockSession() {
        WSADATA data;
        started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    ~WinsockSession() {
        if (started_) {
            WSACleanup();
        }
    }
    WinsockSession(const WinsockSession&) = delete;
    WinsockSession& operator=(const WinsockSession&) = delete;
    bool Started() const { return started_; }

private:
    bool started_ = false;
};

std::uint32_t HostOrder(const sockaddr_gen& address) {
    return ntohl(address.AddressIn.sin_addr.s_addr);
}

} // namespace

std::optional<std::vector<NetworkInterfaceEntry>> ListIPv4Interfaces() {
    // Declared before the socket is made, so that WSACleanup runs on every return and only after
    // closesocket.
    WinsockSession session;
    if (!session.Started()) {
        return std::nullopt;
    }
    const SOCKET probe = socket(AF_INET, SOCK_DGRAM, 0);
    if (probe == INVALID_SOCKET) {
        return std::nullopt;
    }
    INTERFACE_INFO list[kMaxInterfaces] = {};
    DWORD bytes = 0;
    // With more interfaces than the list has room for, the request fails, so the caller gets
    // nullopt rather than a shortened list.
    const int result = WSAIoctl(probe, SIO_GET_INTERFACE_LIST, nullptr, 0, list, sizeof list,
                                &bytes, nullptr, nullptr);
    closesocket(probe);
    if (result != 0) {
        return std::nullopt;
    }
    std::vector<NetworkInterfaceEntry> entries;
    // The system sets bytes to what it filled in: 228 bytes at 76 per entry make 3 entries; 0
    // gives an empty vector, unlike the nullopt of a failure.
    const DWORD count = bytes / sizeof(INTERFACE_INFO);
    for (DWORD i = 0; i < count; ++i) {
        NetworkInterfaceEntry entry;
        entry.flags = ((list[i].iiFlags & IFF_UP) != 0 ? kInterfaceUp : 0) |
                      ((list[i].iiFlags & IFF_LOOPBACK) != 0 ? kInterfaceLoopback : 0);
        entry.address = HostOrder(list[i].iiAddress);
        entry.netmask = HostOrder(list[i].iiNetmask);
        entries.push_back(entry);
    }
    return entries;
}

} // namespace nkmidi
