// The single-instance lock on Linux: an exclusive flock on a file in the user's runtime
// folder. The kernel drops the lock when the process ends, however it ends.
#pragma once

#include "app/PlatformServices.h"

namespace nkmidi {

class FlockInstanceLockService : public InstanceLockService {
public:
    InstanceLockResult Acquire(const std::string& name) override;
};

} // namespace nkmidi
