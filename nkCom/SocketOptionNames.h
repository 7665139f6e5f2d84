// The socket-level option numbers of the endpoint's options. Include it after the platform's
// socket header (sys/socket.h or winsock2.h), which defines the SO_ names.
#pragma once

#include "EndpointPlatform.h"

namespace nkcom {

inline int SocketOptionName(SocketOption option) {
    switch (option) {
    case SocketOption::Broadcast:
        return SO_BROADCAST;
    case SocketOption::ReuseAddress:
        return SO_REUSEADDR;
    case SocketOption::ReceiveBufferSize:
        return SO_RCVBUF;
    case SocketOption::SendBufferSize:
        return SO_SNDBUF;
    }
    return -1;
}

} // namespace nkcom
