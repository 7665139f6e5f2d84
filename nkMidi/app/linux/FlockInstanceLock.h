// The single-instance lock on Linux: an exclusive flock on a file in a folder that belongs to
// the user alone. The folder is found from the user id only, never from variables of the
// environment, so a start from a terminal and one from the desktop's autostart meet at the
// same lock. No other user can place a file or a link where the lock is taken, so none can
// hold the lock for the user or switch it off. The kernel drops the lock when the process
// ends, however it ends.
#pragma once

#include "app/PlatformServices.h"

#include <string>
#include <sys/types.h>

namespace nkmidi {

// The folders in which a user's lock may be taken, in the order they are tried.
struct InstanceLockPlaces {
    uid_t User = 0;
    // The private runtime folder that the login manager keeps for the user (/run/user/<uid>);
    // it is local to the computer even when the home folder is shared.
    std::string RuntimeFolder;
    // The user's cache folder in the home folder of the user database (<home>/.cache), where a
    // private folder of the program's own is made when there is no runtime folder; empty when
    // the user has no home folder.
    std::string CacheFolder;
};

// The places of the user running the program.
InstanceLockPlaces UserInstanceLockPlaces();

class FlockInstanceLockService : public InstanceLockService {
public:
    FlockInstanceLockService() : places_(UserInstanceLockPlaces()) {}
    explicit FlockInstanceLockService(InstanceLockPlaces places) : places_(std::move(places)) {}

    InstanceLockResult Acquire(const std::string& name) override;

private:
    InstanceLockPlaces places_;
};

} // namespace nkmidi
