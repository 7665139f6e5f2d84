// Whether the link's datagrams can go where the settings say, asked of the system without
// sending anything: the route look-up (can a datagram to the address leave this machine now?)
// and the socket probe (can the link library's endpoint open its socket on the port?). Both are
// written once over the steps of a ProbeSocket, which each platform folder implements over its
// sockets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace nkmidi {

// Empty when the dotted-decimal address can be reached (or is a name, which is not looked up
// here, where it could wait); otherwise why not, in the system's words ("Network is
// unreachable").
std::string ProbeRoute(const std::string& address, unsigned port);

// Empty when a socket made as the endpoint makes it (a datagram socket for broadcasts, its
// address reusable, bound to the port on every address) opens; otherwise why not, in words
// ("another program holds it", "only the administrator may open ports below 1024", or the
// system's text). The socket is closed again at once.
std::string ProbeEndpointSocket(unsigned port);

// Why a step of a ProbeSocket failed.
struct ProbeFailure {
    enum class Kind {
        // Another socket holds the port.
        PortInUse,
        // The system refused the permission.
        Forbidden,
        Other,
    };
    Kind kind = Kind::Other;
    // The system's words, without a final period.
    std::string text;
};

// Nothing when the step worked.
using ProbeStep = std::optional<ProbeFailure>;

// An IPv4 datagram socket that may send broadcasts, made only to ask the system questions and
// closed when it goes; nothing is sent through it. The steps run in order, each after the one
// before it worked.
class ProbeSocket {
public:
    ProbeSocket() = default;
    ~ProbeSocket();
    ProbeSocket(const ProbeSocket&) = delete;
    ProbeSocket& operator=(const ProbeSocket&) = delete;

    // The socket made, with the permission to broadcast (after the system's sockets were made
    // usable for this probe, where the platform needs that).
    ProbeStep Open();
    // Connected to the IPv4 address (in host byte order) and port: the system looks up the
    // route and remembers the peer.
    ProbeStep Connect(std::uint32_t address, unsigned port);
    // Bound as the endpoint binds: its address reusable, the port on every address.
    ProbeStep Bind(unsigned port);

private:
    std::intptr_t socket_ = -1;
};

} // namespace nkmidi
