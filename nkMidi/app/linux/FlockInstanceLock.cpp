#include "app/linux/FlockInstanceLock.h"

#include "config/linux/FileDescriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// Why the entry at path, which could not be opened as a folder, is none.
std::string NotAFolderReason(const std::string& path, int openError) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0) {
        if (S_ISLNK(status.st_mode)) {
            return path + " is a symbolic link, not a folder";
        }
        if (!S_ISDIR(status.st_mode)) {
            return path + " is not a folder";
        }
    }
    return path + ": " + std::strerror(openError);
}

// Opens the folder itself (never a link in its place) and accepts it only when it belongs to
// the user and nobody else may add to it. Otherwise gives nothing and sets problem.
std::optional<int> OpenPrivateFolder(const std::string& path, uid_t user, std::string& problem) {
    FileDescriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.Get() < 0) {
        problem = NotAFolderReason(path, errno);
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(folder.Get(), &status) != 0) {
        problem = path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (status.st_uid != user) {
        problem = path + " belongs to another user (uid " + std::to_string(status.st_uid) + ")";
        return std::nullopt;
    }
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        problem = "others may write in " + path;
        return std::nullopt;
    }
    return folder.Release();
}

// The program's own folder in the user's cache folder, created with no access for others.
// The cache folder is the user's, so a link or a file at the folder's name can only be the
// user's own leftover: it is removed once to make room for the folder.
std::optional<int> OpenOwnCacheFolder(const InstanceLockPlaces& places, const std::string& name,
                                      std::string& problem) {
    ::mkdir(places.CacheFolder.c_str(), 0700);
    const std::string own = places.CacheFolder + "/" + name;
    for (int attempt = 0; attempt < 2; ++attempt) {
        ::mkdir(own.c_str(), 0700);
        if (auto folder = OpenPrivateFolder(own, places.User, problem)) {
            return folder;
        }
        struct stat status {};
        if (::lstat(own.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) {
            break;
        }
        ::unlink(own.c_str());
    }
    return std::nullopt;
}

// The runtime folder when the user has one; otherwise the program's own folder in the cache
// folder. A runtime folder that is simply absent is not worth naming in the reason.
std::optional<int> OpenLockFolder(const InstanceLockPlaces& places, const std::string& name,
                                  std::string& problem) {
    std::string runtimeProblem;
    if (auto folder = OpenPrivateFolder(places.RuntimeFolder, places.User, runtimeProblem)) {
        return folder;
    }
    if (::access(places.RuntimeFolder.c_str(), F_OK) != 0 && errno == ENOENT) {
        runtimeProblem.clear();
    }
    std::string cacheProblem = "the user has no home folder";
    if (!places.CacheFolder.empty()) {
        if (auto folder = OpenOwnCacheFolder(places, name, cacheProblem)) {
            return folder;
        }
    }
    problem = runtimeProblem.empty() ? cacheProblem : runtimeProblem + "; " + cacheProblem;
    return std::nullopt;
}

// The lock file in the folder. The folder is the user's alone, so anything else at the lock's
// name (a link, a file of another owner, which only the administrator could have put there)
// is not a lock of ours and is removed once to make room for one.
int OpenLockFile(int folder, const std::string& file, uid_t user) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        FileDescriptor lock(
            ::openat(folder, file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
        struct stat status {};
        if (lock.Get() >= 0 && ::fstat(lock.Get(), &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_uid == user) {
            return lock.Release();
        }
        ::unlinkat(folder, file.c_str(), 0);
    }
    return -1;
}

std::string HomeFolderOf(uid_t user) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/' &&
        std::strcmp(found->pw_dir, "/") != 0) {
        return found->pw_dir;
    }
    return {};
}

} // namespace

InstanceLockPlaces UserInstanceLockPlaces() {
    const uid_t user = ::getuid();
    const std::string home = HomeFolderOf(user);
    return {user, "/run/user/" + std::to_string(user), home.empty() ? home : home + "/.cache"};
}

InstanceLockResult FlockInstanceLockService::Acquire(const std::string& name) {
    std::string problem;
    const std::optional<int> opened = OpenLockFolder(places_, name, problem);
    if (!opened) {
        return {nullptr, false, problem};
    }
    FileDescriptor folder(*opened);
    const std::string file = name + ".lock";
    FileDescriptor lock(OpenLockFile(folder.Get(), file, places_.User));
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
