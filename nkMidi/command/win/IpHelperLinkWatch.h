// The link watch of Windows: the system tells of changes of the IPv4 interfaces, their addresses
// and routes (NotifyIpInterfaceChange, NotifyUnicastIpAddressChange, NotifyRouteChange2) on a
// thread of its own; there the watch only posts MsgLinkChanged to the main window, once until
// the main window has handled it. On the main window's thread the interfaces, addresses and the
// interface of the route are then read again and judged. A system that refuses a registration,
// or accepts it without a handle (wine), gives no notifications: the watch then stays idle.
#pragma once

#include "base/MessagePoster.h"
#include "command/LinkVerdictTeller.h"
#include "command/LinkWatch.h"

#include <atomic>

namespace nkmidi {

class IpHelperLinkWatch final : public LinkWatch {
public:
    // window: the main window, which hands MsgLinkChanged to OnChangeNotified. It must
    // outlive the watch.
    explicit IpHelperLinkWatch(MessagePoster& window) : window_(window) {}
    ~IpHelperLinkWatch() override;
    IpHelperLinkWatch(const IpHelperLinkWatch&) = delete;
    IpHelperLinkWatch& operator=(const IpHelperLinkWatch&) = delete;

    bool Watch(const std::string& address, Listener listener) override;
    void Stop() override;
    void OnChangeNotified() override;

    // On the system's thread: a change was told.
    void Notified() noexcept;

private:
    bool Register();
    // Reads the interfaces again and judges them for the watched address; false when the
    // system did not answer.
    bool Refresh();

    MessagePoster& window_;
    std::atomic<bool> posted_{false};
    void* interfaceChanges_ = nullptr;
    void* addressChanges_ = nullptr;
    void* routeChanges_ = nullptr;
    LinkVerdictTeller teller_;
};

} // namespace nkmidi
