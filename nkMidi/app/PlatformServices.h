// The platform services that start-up and exit need, besides the message box.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nkmidi {

class FolderSystem {
public:
    virtual ~FolderSystem() = default;
    // The folder under which the program keeps its configuration folder, without a trailing
    // separator; nothing when the platform cannot give one.
    virtual std::optional<std::string> ApplicationDataFolder() = 0;
    // The full path of the running program file.
    virtual std::string ProgramPath() = 0;
    // Whether a file or folder of that name exists.
    virtual bool Exists(const std::string& path) = 0;
    // Creates one folder; failures are ignored by the caller.
    virtual void CreateFolder(const std::string& path) = 0;
    // The folder of the program's event logs (nothing made yet), without a trailing separator;
    // nothing when the platform gives none, and the log is then not kept.
    virtual std::optional<std::string> LogFolder() { return std::nullopt; }
};

// A held single-instance lock; destroying it releases the lock.
class InstanceLock {
public:
    virtual ~InstanceLock() = default;
};

struct InstanceLockResult {
    std::unique_ptr<InstanceLock> Lock; // empty when the lock is not held by us
    bool AlreadyHeld = false;           // another process holds it
    std::string Problem;                // why no lock could be had, when neither of the above
};

class InstanceLockService {
public:
    virtual ~InstanceLockService() = default;
    // Takes the named lock, which the system frees when the process ends. A lock that cannot
    // be had at all gives neither a lock nor AlreadyHeld but the reason, and start-up goes on.
    virtual InstanceLockResult Acquire(const std::string& name) = 0;
};

class Relauncher {
public:
    virtual ~Relauncher() = default;
    // Starts the program file again with the arguments it was started with. The result is
    // not checked; on Linux a successful relaunch does not return.
    virtual void Relaunch(const std::string& programPath,
                          const std::vector<std::string>& arguments) = 0;
};

} // namespace nkmidi
