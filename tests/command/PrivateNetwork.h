// Runs a part of a test in a network of its own: a child process enters a new network namespace
// (which needs root), runs the part and hands back its report, so that nothing the part changes
// touches the machine's own network.
#pragma once

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace nkmidi::test {

// The report of part, or none when no namespace could be made (the test then skips).
inline std::optional<std::string> RunInPrivateNetwork(const std::function<std::string()>& part) {
    int results[2];
    if (::pipe(results) != 0) {
        return "pipe failed";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(results[0]);
        const std::string report = ::unshare(CLONE_NEWNET) == 0 ? "ran|" + part() : "skip";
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
