// The channel between starts of the program on Linux: a Unix stream socket per settings file,
// named by InstanceName, in a folder "instances" of the user's alone (mode 0700) inside the
// folder where the single-instance lock is taken. Both sides check the folder's owner and
// mode before they trust it, and each takes only a peer of the same user (SO_PEERCRED). The
// running instance answers on its main window's thread through the messaging layer's socket
// notifications: it never blocks, keeps at most a few peers at once, and a request is one line.
#pragma once

#include "app/InstanceChannel.h"
#include "app/linux/FlockInstanceLock.h"

namespace nkmidi {

class UnixInstanceChannel : public InstanceChannel {
public:
    UnixInstanceChannel() : place_(UserInstanceLockPlace()) {}
    explicit UnixInstanceChannel(InstanceLockPlace place) : place_(std::move(place)) {}

    std::unique_ptr<InstanceListener> Listen(const std::string& iniPath, InstanceRequests& requests,
                                             std::string& problem) override;
    InstanceAnswer Ask(const std::string& iniPath, InstanceRequest request,
                       std::chrono::milliseconds timeout) override;

    // The socket's path for the settings file, with the folder made when make is set. Nothing
    // when the folder cannot be trusted (problem says why) or, unless made, is not there
    // (problem empty).
    std::optional<std::string> SocketPath(const std::string& iniPath, bool make,
                                          std::string& problem) const;

private:
    InstanceLockPlace place_;
};

} // namespace nkmidi
