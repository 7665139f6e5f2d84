// Runs a part of a test in a network of its own: a child process enters a new network namespace,
// runs the part and hands back its report, so that nothing the part changes touches the
// machine's own network. Root makes the namespace; a user who is not root makes it inside a user
// namespace of its own (as `unshare -Urn` does), where it may change that network as root would,
// when the system allows user namespaces.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace nkmidi::test {

// Why a test that needs a network of its own is skipped.
inline constexpr const char* kNoPrivateNetwork =
    "needs a network namespace of its own: run as root, or allow user namespaces "
    "(sysctl user.max_user_namespaces, kernel.unprivileged_userns_clone) for unshare -Urn";

// Writes a file of /proc; false when it cannot be written whole.
inline bool WriteProcFile(const char* path, const std::string& text) {
    const int descriptor = ::open(path, O_WRONLY | O_CLOEXEC);
    const bool written = descriptor >= 0 && ::write(descriptor, text.data(), text.size()) ==
                                                static_cast<ssize_t>(text.size());
    if (descriptor >= 0) {
        ::close(descriptor);
    }
    return written;
}

// Makes the calling process's network a new one. A user who is not root becomes root of a user
// namespace of its own first, mapped to itself, so that the programs it starts (ip) keep the
// rights over that network.
inline bool EnterPrivateNetwork() {
    if (::unshare(CLONE_NEWNET) == 0) {
        return true;
    }
    const std::string uid = std::to_string(::getuid());
    const std::string gid = std::to_string(::getgid());
    return ::unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0 &&
           WriteProcFile("/proc/self/setgroups", "deny") &&
           WriteProcFile("/proc/self/uid_map", "0 " + uid + " 1") &&
           WriteProcFile("/proc/self/gid_map", "0 " + gid + " 1");
}

// The report of part, or none when no namespace could be made (the test then skips).
inline std::optional<std::string> RunInPrivateNetwork(const std::function<std::string()>& part) {
    int results[2];
    if (::pipe(results) != 0) {
        return "pipe failed";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(results[0]);
        const std::string report = EnterPrivateNetwork() ? "ran|" + part() : "skip";
        const ssize_t written = ::write(results[1], report.data(), report.size());
        ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    ::close(results[1]);
    std::string report;
    char buffer[256];
    for (ssize_t got; (got = ::read(results[0], buffer, sizeof buffer)) > 0;) {
        report.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(results[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (report == "skip") {
        return std::nullopt;
    }
    if (report.rfind("ran|", 0) != 0) {
        return "the child ended without a report: " + report;
    }
    return report.substr(4);
}

// Runs `ip` with the arguments, quietly; false when it failed or is not installed.
inline bool RunIp(const std::string& arguments) {
    return std::system(("ip " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace nkmidi::test
