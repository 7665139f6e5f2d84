// The single-instance lock on Linux: an exclusive flock on a file in a folder that belongs to
// the user alone (the session's runtime folder, or a private folder of the program's own in
// /tmp). No other user can place a file or a link where the lock is taken, so none can hold
// the lock for the user or switch it off. The kernel drops the lock when the process ends,
// however it ends.
#pragma once

#include "app/PlatformServices.h"

namespace nkmidi {

class FlockInstanceLockService : public InstanceLockService {
public:
    InstanceLockResult Acquire(const std::string& name) override;
};

} // namespace nkmidi
