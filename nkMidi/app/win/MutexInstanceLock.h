// The single-instance lock on Windows: a named mutex, held by keeping its handle. The system
// frees it when the process ends.
#pragma once

#include "app/PlatformServices.h"

namespace nkmidi {

class MutexInstanceLockService final : public InstanceLockService {
public:
    InstanceLockResult Acquire(const std::string& name) override;
};

} // namespace nkmidi
