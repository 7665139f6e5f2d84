// Gives the test process, and every program it starts, a lock folder and a /run/user of their
// own, each an empty memory file system in a private mount namespace. The single-instance lock
// of nkMidi lives in the lock folder, found from the user id alone, so the programs of one test
// meet each other's lock and never that of a real nkMidi or of another test. /run/user holds no
// runtime folder of the user at first: a test makes one, as a login does, when it needs one.
#pragma once

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/linux/FlockInstanceLock.h"

namespace nkmidi::test {

namespace detail {

inline bool WriteProcFile(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0) {
        return false;
    }
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

} // namespace detail

// Call while the process has a single thread. Gives an empty text on success, else the reason.
inline std::string MakePrivateUserFolders() {
    const uid_t user = ::getuid();
    const gid_t group = ::getgid();
    if (::geteuid() == 0) {
        if (::unshare(CLONE_NEWNS) != 0) {
            return std::string("no mount namespace: ") + std::strerror(errno);
        }
    } else {
        // Without privileges, a user namespace that maps the user to itself allows the mount.
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            return std::string("no user and mount namespace: ") + std::strerror(errno);
        }
        const std::string self = std::to_string(user);
        if (!detail::WriteProcFile("/proc/self/setgroups", "deny") ||
            !detail::WriteProcFile("/proc/self/uid_map", self + " " + self + " 1") ||
            !detail::WriteProcFile("/proc/self/gid_map",
                                   std::to_string(group) + " " + std::to_string(group) + " 1")) {
            return "the user namespace cannot map the user";
        }
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return std::string("mounts cannot be made private: ") + std::strerror(errno);
    }
    struct stat status {};
    const bool hasRunUser = ::stat("/run/user", &status) == 0;
    const char* target = hasRunUser ? "/run/user" : "/run";
    if (::mount("tmpfs", target, "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755") != 0) {
        return std::string("no memory file system on ") + target + ": " + std::strerror(errno);
    }
    ::mkdir("/run/user", 0755);
    // The folder that the mount covers is made in the real temporary folder when it is missing,
    // as nkMidi itself would make it; what a real nkMidi keeps in it stays out of sight.
    const std::string lockFolder = UserInstanceLockPlace().Folder;
    ::mkdir(lockFolder.c_str(), 0700);
    if (::mount("tmpfs", lockFolder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "mode=0700") != 0) {
        return "no memory file system on " + lockFolder + ": " + std::strerror(errno);
    }
    return {};
}

} // namespace nkmidi::test
