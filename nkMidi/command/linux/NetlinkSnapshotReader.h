// The kernel's interfaces, their IPv4 addresses and the route to one address, read over a netlink
// socket of its own: a dump of the links, a dump of the addresses and one route look-up, each
// answered at once by the kernel.
#pragma once

#include "command/NetworkSnapshot.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace nkmidi {

class NetlinkSnapshotReader {
public:
    NetlinkSnapshotReader();
    ~NetlinkSnapshotReader();
    NetlinkSnapshotReader(const NetlinkSnapshotReader&) = delete;
    NetlinkSnapshotReader& operator=(const NetlinkSnapshotReader&) = delete;

    // False when the system refuses the socket.
    bool Open();
    void Close();
    // target: the address in host byte order. None when the kernel did not answer.
    std::optional<NetworkSnapshot> Read(std::uint32_t target);

private:
    struct Reply;
    // Sends the request and hands each message of its answer to reply; the system's error
    // code of the answer (0 for none), or -1 when the exchange failed.
    int Exchange(void* request, std::size_t length, Reply& reply);

    int socket_ = -1;
    std::uint32_t sequence_ = 0;
    std::unique_ptr<char[]> buffer_;
};

} // namespace nkmidi
