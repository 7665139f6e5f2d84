#include "app/linux/FlockInstanceLock.h"

#include "base/SystemErrorText.h"
#include "config/linux/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nkmidi {

namespace {

class FlockInstanceLock : public InstanceLock {
public:
    FlockInstanceLock(int folder, int lock) : folder_(folder), lock_(lock) {}
    ~FlockInstanceLock() override {
        ::close(lock_);
        ::close(folder_);
    }
    FlockInstanceLock(const FlockInstanceLock&) = delete;
    FlockInstanceLock& operator=(const FlockInstanceLock&) = delete;

private:
    int folder_;
    int lock_;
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
    return SystemErrorText(path, openError);
}

} // namespace

std::string ForeignOwnerProblem(const struct stat& status, const std::string& path, uid_t user) {
    return status.st_uid == user
               ? std::string()
               : path + " belongs to another user (uid " + std::to_string(status.st_uid) + ")";
}

namespace {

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
        problem = SystemErrorText(path, errno);
        return std::nullopt;
    }
    problem = ForeignOwnerProblem(status, path, user);
    if (!problem.empty()) {
        return std::nullopt;
    }
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        problem = "others may write in " + path;
        return std::nullopt;
    }
    return folder.Release();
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
        // A process out of descriptors or memory says nothing of the file, which a running
        // instance may hold: taking it away would let the next start run beside that one.
        if (lock.Get() < 0 && (errno == EMFILE || errno == ENFILE || errno == ENOMEM)) {
            return -1;
        }
        ::unlinkat(folder, file.c_str(), 0);
    }
    return -1;
}

} // namespace

InstanceLockPlace UserInstanceLockPlace() {
    const uid_t user = ::getuid();
    return {user, "/tmp/nkMidi-" + std::to_string(user)};
}

std::optional<int> OpenInstanceLockFolder(const InstanceLockPlace& place, std::string& problem) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        ::mkdir(place.Folder.c_str(), 0700);
        if (auto folder = OpenPrivateFolder(place.Folder, place.User, problem)) {
            return folder;
        }
        // What another user put at the name stays (the temporary folder lets only its owner
        // remove it) and is told.
        struct stat status {};
        if (::lstat(place.Folder.c_str(), &status) != 0 || S_ISDIR(status.st_mode) ||
            status.st_uid != place.User) {
            break;
        }
        ::unlink(place.Folder.c_str());
    }
    return std::nullopt;
}

InstanceLockResult FlockInstanceLockService::Acquire(const std::string& name) {
    std::string problem;
    const std::optional<int> opened = OpenInstanceLockFolder(place_, problem);
    if (!opened) {
        return {nullptr, false, problem};
    }
    FileDescriptor folder(*opened);
    const std::string file = name + ".lock";
    FileDescriptor lock(OpenLockFile(folder.Get(), file, place_.User));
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
        return {nullptr, false, SystemErrorText(file, errno)};
    }
    // Marks the folder as in use for the cleaners of the temporary folder; a refusal changes
    // nothing of the lock itself.
    ::flock(folder.Get(), LOCK_SH | LOCK_NB);
    return {std::make_unique<FlockInstanceLock>(folder.Release(), lock.Release()), false, {}};
}

} // namespace nkmidi
