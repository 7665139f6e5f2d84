#include "command/linux/NetlinkSnapshotReader.h"

#include "base/SystemErrorText.h"

#include <linux/if.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

namespace nkmidi {

namespace {

// A dump of every link comes in parts of at most a page or two; this holds the largest.
constexpr std::size_t kReplyBufferSize = 64 * 1024;

// The kernel answers at once; this only keeps a kernel that never does from hanging the
// program.
constexpr timeval kReplyTimeout{1, 0};

std::uint32_t Ipv4Attribute(const rtattr* attribute) {
    std::uint32_t address = 0;
    std::memcpy(&address, RTA_DATA(attribute), sizeof address);
    return ntohl(address);
}

// Whether the bytes left hold the whole message, as NLMSG_OK tells, but with the message's
// unsigned length held against the count of bytes left once that is known not to be negative
// (the macro compares it with the signed count, which clang's -Wsign-compare rejects).
bool HoldsMessage(const nlmsghdr* message, int left) {
    return left >= static_cast<int>(sizeof(nlmsghdr)) && message->nlmsg_len >= sizeof(nlmsghdr) &&
           message->nlmsg_len <= static_cast<unsigned>(left);
}

bool HasPayload(const rtattr* attribute, std::size_t size) {
    return RTA_PAYLOAD(attribute) >= size;
}

NetworkInterface ParseLink(const nlmsghdr* message) {
    const auto* info = static_cast<const ifinfomsg*>(NLMSG_DATA(message));
    NetworkInterface interface;
    interface.Index = static_cast<unsigned>(info->ifi_index);
    interface.AdminUp = (info->ifi_flags & IFF_UP) != 0;
    interface.Carrier = (info->ifi_flags & IFF_LOWER_UP) != 0;
    // Drivers that do not track the state report it as unknown; such a link passes packets.
    interface.Operational = true;
    int length = static_cast<int>(IFLA_PAYLOAD(message));
    for (const rtattr* attribute = IFLA_RTA(info); RTA_OK(attribute, length);
         attribute = RTA_NEXT(attribute, length)) {
        if (attribute->rta_type == IFLA_IFNAME) {
            const auto* name = static_cast<const char*>(RTA_DATA(attribute));
            interface.Name.assign(name, strnlen(name, RTA_PAYLOAD(attribute)));
        } else if (attribute->rta_type == IFLA_OPERSTATE && HasPayload(attribute, 1)) {
            const auto state = *static_cast<const std::uint8_t*>(RTA_DATA(attribute));
            interface.Operational = state == IF_OPER_UP || state == IF_OPER_UNKNOWN;
        }
    }
    if (interface.Name.empty()) {
        interface.Name = "interface " + std::to_string(interface.Index);
    }
    return interface;
}

void ParseAddress(const nlmsghdr* message, NetworkSnapshot& snapshot) {
    const auto* info = static_cast<const ifaddrmsg*>(NLMSG_DATA(message));
    if (info->ifa_family != AF_INET) {
        return;
    }
    InterfaceAddress address;
    address.PrefixLength = info->ifa_prefixlen;
    std::optional<std::uint32_t> local;
    std::optional<std::uint32_t> peer;
    int length = static_cast<int>(IFA_PAYLOAD(message));
    for (const rtattr* attribute = IFA_RTA(info); RTA_OK(attribute, length);
         attribute = RTA_NEXT(attribute, length)) {
        if (!HasPayload(attribute, 4)) {
            continue;
        }
        if (attribute->rta_type == IFA_LOCAL) {
            local = Ipv4Attribute(attribute);
        } else if (attribute->rta_type == IFA_ADDRESS) {
            peer = Ipv4Attribute(attribute);
        } else if (attribute->rta_type == IFA_BROADCAST) {
            address.Broadcast = Ipv4Attribute(attribute);
        }
    }
    // On a point-to-point link IFA_ADDRESS is the far end; the own address is IFA_LOCAL.
    if (!local && !peer) {
        return;
    }
    address.Address = local ? *local : *peer;
    if (NetworkInterface* owner = snapshot.FindInterface(info->ifa_index)) {
        owner->Addresses.push_back(address);
    }
}

void ParseRoute(const nlmsghdr* message, NetworkSnapshot& snapshot) {
    const auto* info = static_cast<const rtmsg*>(NLMSG_DATA(message));
    int length = static_cast<int>(RTM_PAYLOAD(message));
    for (const rtattr* attribute = RTM_RTA(info); RTA_OK(attribute, length);
         attribute = RTA_NEXT(attribute, length)) {
        if (attribute->rta_type == RTA_OIF && HasPayload(attribute, 4)) {
            std::uint32_t index = 0;
            std::memcpy(&index, RTA_DATA(attribute), sizeof index);
            snapshot.RouteInterface = index;
        }
    }
}

template <typename Body> struct Request {
    nlmsghdr Header;
    Body Message;
};

// A request for every entry of one kind (links, addresses).
template <typename Body> Request<Body> DumpRequest(std::uint16_t type) {
    Request<Body> request{};
    request.Header.nlmsg_type = type;
    request.Header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    return request;
}

struct RouteRequest {
    nlmsghdr Header;
    rtmsg Message;
    rtattr Destination;
    std::uint32_t Address;
};

} // namespace

struct NetlinkSnapshotReader::Reply {
    // The kind of the messages that answer the request; others are passed over.
    std::uint16_t Type;
    std::function<void(const nlmsghdr*)> OnMessage;
};

NetlinkSnapshotReader::NetlinkSnapshotReader() = default;

NetlinkSnapshotReader::~NetlinkSnapshotReader() {
    Close();
}

bool NetlinkSnapshotReader::Open() {
    if (socket_ >= 0) {
        return true;
    }
    socket_ = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (socket_ < 0) {
        return false;
    }
    if (::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &kReplyTimeout, sizeof kReplyTimeout) != 0) {
        Close();
        return false;
    }
    if (!buffer_) {
        buffer_ = std::make_unique<char[]>(kReplyBufferSize);
    }
    return true;
}

void NetlinkSnapshotReader::Close() {
    if (socket_ >= 0) {
        ::close(socket_);
        socket_ = -1;
    }
}

int NetlinkSnapshotReader::Exchange(void* request, std::size_t length, Reply& reply) {
    auto* header = static_cast<nlmsghdr*>(request);
    header->nlmsg_len = static_cast<std::uint32_t>(length);
    header->nlmsg_seq = ++sequence_;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(socket_, request, length, 0, reinterpret_cast<const sockaddr*>(&kernel),
                 sizeof kernel) != static_cast<ssize_t>(length)) {
        return -1;
    }
    const bool dump = (header->nlmsg_flags & NLM_F_DUMP) == NLM_F_DUMP;
    for (;;) {
        const ssize_t got = ::recv(socket_, buffer_.get(), kReplyBufferSize, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return -1;
        }
        int left = static_cast<int>(got);
        for (const auto* message = reinterpret_cast<const nlmsghdr*>(buffer_.get());
             HoldsMessage(message, left); message = NLMSG_NEXT(message, left)) {
            if (message->nlmsg_seq != sequence_) {
                continue; // the late answer of a request that timed out
            }
            if (message->nlmsg_type == NLMSG_DONE) {
                return 0;
            }
            if (message->nlmsg_type == NLMSG_ERROR) {
                const auto* error = static_cast<const nlmsgerr*>(NLMSG_DATA(message));
                return -error->error;
            }
            if (message->nlmsg_type == reply.Type) {
                reply.OnMessage(message);
            }
            if (!dump) {
                return 0;
            }
        }
    }
}

std::optional<NetworkSnapshot> NetlinkSnapshotReader::Read(std::uint32_t target) {
    if (socket_ < 0) {
        return std::nullopt;
    }
    NetworkSnapshot snapshot;

    auto links = DumpRequest<ifinfomsg>(RTM_GETLINK);
    links.Message.ifi_family = AF_UNSPEC;
    Reply linkReply{RTM_NEWLINK, [&snapshot](const nlmsghdr* message) {
                        snapshot.Interfaces.push_back(ParseLink(message));
                    }};
    if (Exchange(&links, sizeof links, linkReply) != 0) {
        return std::nullopt;
    }

    auto addresses = DumpRequest<ifaddrmsg>(RTM_GETADDR);
    addresses.Message.ifa_family = AF_INET;
    Reply addressReply{RTM_NEWADDR,
                       [&snapshot](const nlmsghdr* message) { ParseAddress(message, snapshot); }};
    if (Exchange(&addresses, sizeof addresses, addressReply) != 0) {
        return std::nullopt;
    }

    // The route a datagram to the target would take, as a send would look it up.
    RouteRequest route{};
    route.Header.nlmsg_type = RTM_GETROUTE;
    route.Header.nlmsg_flags = NLM_F_REQUEST;
    route.Message.rtm_family = AF_INET;
    route.Message.rtm_dst_len = 32;
    route.Destination.rta_type = RTA_DST;
    route.Destination.rta_len = RTA_LENGTH(sizeof route.Address);
    route.Address = htonl(target);
    Reply routeReply{RTM_NEWROUTE,
                     [&snapshot](const nlmsghdr* message) { ParseRoute(message, snapshot); }};
    const int routeError = Exchange(&route, sizeof route, routeReply);
    if (routeError < 0) {
        return std::nullopt;
    }
    if (routeError > 0) {
        snapshot.RouteProblem = SystemErrorText(routeError);
    }
    return snapshot;
}

} // namespace nkmidi
