#include "command/linux/NetlinkLinkWatch.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace nkmidi {

namespace {

// Reads of one readiness report; a storm of notifications is read on at the next report, so
// that the main thread keeps dispatching.
constexpr int kReadsPerReport = 64;

} // namespace

NetlinkLinkWatch::~NetlinkLinkWatch() {
    Stop();
}

bool NetlinkLinkWatch::Watch(const std::string& address, Listener listener) {
    Stop();
    // A watch whose first reading fails knows nothing of the link: the caller keeps looking the
    // route up instead.
    if (!teller_.Start(address, std::move(listener)) || !OpenNotifications() || !reader_.Open() ||
        !Refresh()) {
        Stop();
        return false;
    }
    return true;
}

void NetlinkLinkWatch::Stop() {
    if (notifications_ >= 0) {
        nkmsg::UnwatchSocket(notifications_);
        ::close(notifications_);
        notifications_ = -1;
    }
    reader_.Close();
    teller_.Stop();
}

bool NetlinkLinkWatch::OpenNotifications() {
    notifications_ = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (notifications_ < 0) {
        return false;
    }
    sockaddr_nl groups{};
    groups.nl_family = AF_NETLINK;
    groups.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE;
    if (::bind(notifications_, reinterpret_cast<const sockaddr*>(&groups), sizeof groups) != 0 ||
        !nkmsg::WatchSocket(notifications_, nkmsg::SocketReadable, *this)) {
        ::close(notifications_);
        notifications_ = -1;
        return false;
    }
    return true;
}

void NetlinkLinkWatch::OnSocketReady(int, unsigned) {
    // What changed is read again as a whole, so the notifications themselves are only counted
    // out; a lost batch (ENOBUFS, the socket overran) means the same.
    char discarded[8192];
    for (int reads = 0; reads < kReadsPerReport; ++reads) {
        const ssize_t got = ::recv(notifications_, discarded, sizeof discarded, MSG_DONTWAIT);
        if (got < 0 && errno != EINTR && errno != ENOBUFS) {
            break;
        }
    }
    Refresh();
}

} // namespace nkmidi
