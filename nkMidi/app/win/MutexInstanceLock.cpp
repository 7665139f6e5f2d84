/*
 * Takes the single-instance lock by creating or opening a mutex of the given name, and reports
 * whether it existed before; the returned lock owns the handle and closes it when destroyed.
 */
#include "app/win/MutexInstanceLock.h"

#include <windows.h>

#include <string>

namespace nkmidi {

namespace {

class MutexInstanceLock final : public InstanceLock {
public:
    explicit MutexInstanceLock(HANDLE mutex) : mutex_(mutex) {}
    ~MutexInstanceLock() override { CloseHandle(mutex_); }
    MutexInstanceLock(const MutexInstanceLock&) = delete;
    MutexInstanceLock& operator=(const MutexInstanceLock&) = delete;

private:
    HANDLE mutex_;
};

} // namespace

InstanceLockResult MutexInstanceLockService::Acquire(const std::string& name) {
    // FALSE asks for no ownership: the name's existence is the signal, and the mutex is never
    // waited on here.
    const HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
    // Read at once: the handle is kept in both cases and closed at the exit step.
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    InstanceLockResult result;
    if (mutex != nullptr) {
        result.Lock = std::make_unique<MutexInstanceLock>(mutex);
    } else {
        result.Problem =
            "the named mutex could not be created (error " + std::to_string(GetLastError()) + ")";
    }
    result.AlreadyHeld = mutex != nullptr && existed;
    return result;
}

} // namespace nkmidi
