#include "app/linux/FlockInstanceLock.h"

#include "config/linux/FileDescriptor.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nkmidi {

namespace {

class FlockInstanceLock : public InstanceLock {
public:
    explicit FlockInstanceLock(int fd) : fd_(fd) {}
    ~FlockInstanceLock() override { ::close(fd_); }
    FlockInstanceLock(const FlockInstanceLock&) = delete;
    FlockInstanceLock& operator=(const FlockInstanceLock&) = delete;

private:
    int fd_;
};

// Opens the folder itself (never a link in its place) and accepts it only when it belongs to
// this user and nobody else may add to it.
int OpenPrivateFolder(const std::string& path, std::string& problem) {
    FileDescriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.Get() < 0) {
        problem = path + ": " + std::strerror(errno);
        return -1;
    }
    struct stat status {};
    if (::fstat(folder.Get(), &status) != 0 || status.st_uid != ::getuid() ||
        (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        problem = path + " belongs to another user or others may write in it";
        return -1;
    }
    return folder.Release();
}

// The session's runtime folder; without one, a folder of our own in /tmp, created for the
// purpose with no access for others.
int OpenLockFolder(const std::string& name, std::string& problem) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        const int folder = OpenPrivateFolder(runtime, problem);
        if (folder >= 0) {
            return folder;
        }
    }
    const std::string own = "/tmp/" + name + "-" + std::to_string(::getuid());
    ::mkdir(own.c_str(), 0700);
    return OpenPrivateFolder(own, problem);
}

// The lock file in the folder. The folder is the user's alone, so anything else at the lock's
// name (a link, a file of another owner, which only the administrator could have put there)
// is not a lock of ours and is removed once to make room for one.
int OpenLockFile(int folder, const std::string& file) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        FileDescriptor lock(
            ::openat(folder, file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
        struct stat status {};
        if (lock.Get() >= 0 && ::fstat(lock.Get(), &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_uid == ::getuid()) {
            return lock.Release();
        }
        ::unlinkat(folder, file.c_str(), 0);
    }
    return -1;
}

} // namespace

InstanceLockResult FlockInstanceLockService::Acquire(const std::string& name) {
    std::string problem;
    FileDescriptor folder(OpenLockFolder(name, problem));
    if (folder.Get() < 0) {
        return {nullptr, false, problem};
    }
    const std::string file = name + ".lock";
    FileDescriptor lock(OpenLockFile(folder.Get(), file));
    if (lock.Get() < 0) {
        return {nullptr, false, file + " cannot be made a lock file"};
    }
    while (::flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        if (errno == EWOULDBLOCK) {
            return {nullptr, true, {}};
        }
        return {nullptr, false, file + ": " + std::strerror(errno)};
    }
    return {std::make_unique<FlockInstanceLock>(lock.Release()), false, {}};
}

} // namespace nkmidi
