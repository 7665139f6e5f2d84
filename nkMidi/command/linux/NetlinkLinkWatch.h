// The link watch of Linux: the kernel's link, IPv4 address and IPv4 route notifications
// (rtnetlink) arrive on a socket that the main thread's message loop watches, so the watch needs
// no thread of its own. After each batch of notifications the interfaces, addresses and the
// route to the address are read again and judged; the listener hears the verdict when it
// changes.
#pragma once

#include "command/LinkVerdictTeller.h"
#include "command/LinkWatch.h"
#include "command/linux/NetlinkSnapshotReader.h"

#include <Messaging.h>

namespace nkmidi {

class NetlinkLinkWatch final : public LinkWatch, private nkmsg::SocketHandler {
public:
    NetlinkLinkWatch() = default;
    ~NetlinkLinkWatch() override;
    NetlinkLinkWatch(const NetlinkLinkWatch&) = delete;
    NetlinkLinkWatch& operator=(const NetlinkLinkWatch&) = delete;

    bool Watch(const std::string& address, Listener listener) override;
    void Stop() override;
    // Nothing posts MsgLinkChanged on Linux; reading the state again does no harm.
    void OnChangeNotified() override { Refresh(); }

private:
    bool OpenNotifications();
    void OnSocketReady(int descriptor, unsigned events) override;
    // Reads and judges the state; the listener hears a changed verdict. False when the kernel
    // did not answer.
    bool Refresh() { return teller_.Judge(reader_.Read(teller_.Target())); }

    int notifications_ = -1;
    NetlinkSnapshotReader reader_;
    LinkVerdictTeller teller_;
};

} // namespace nkmidi
