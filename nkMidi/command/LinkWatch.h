// Tells at once when the link that carries the commands to the broadcast address breaks or comes
// back: its interface set down, its carrier lost, its address or its route gone. A route look-up
// before a send cannot see most of these: the loopback set down and a pulled cable keep their
// routes, and the send still succeeds while nothing arrives. Each platform watches through the
// system's own notifications (linux/, win/); where the system gives none, Watch fails and the
// route look-up stays the only check.
#pragma once

#include "command/LinkVerdict.h"

#include <functional>
#include <string>

namespace nkmidi {

class LinkWatch {
public:
    using Listener = std::function<void(const LinkVerdict&)>;

    virtual ~LinkWatch() = default;

    // Watches the link to address (a dotted IPv4 address) on the calling thread, the main
    // window's: the listener hears the verdict at once and then each change of it, on that
    // thread. Watching again replaces the earlier watch. False, and the watch idle, when the
    // address is no IPv4 address or the system gives no notifications.
    virtual bool Watch(const std::string& address, Listener listener) = 0;
    // The listener hears nothing more.
    virtual void Stop() = 0;
    // The main window received MsgLinkChanged, which a platform whose notifications come on a
    // thread of the system posts to it: the state is read again on the main window's thread.
    virtual void OnChangeNotified() = 0;
};

} // namespace nkmidi
