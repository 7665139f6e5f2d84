// Gives the test process, and every program it starts, a /run/user of their own: an empty
// memory file system in a private mount namespace, holding only the user's runtime folder. The
// single-instance lock of nkMidi lives there, found from the user id alone, so the programs of
// one test meet each other's lock and never that of a real nkMidi or of another test.
#pragma once

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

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
inline std::string MakePrivateRuntimeFolders() {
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
    const std::string runtime = "/run/user/" + std::to_string(user);
    if (::mkdir(runtime.c_str(), 0700) != 0) {
        return runtime + ": " + std::strerror(errno);
    }
    return {};
}

} // namespace nkmidi::test
