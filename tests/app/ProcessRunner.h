// Runs a program as a child process with its own environment and collects its output and
// exit code.
#pragma once

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <map>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "TempFolder.h"

namespace nkmidi::test {

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// environment: variables set (or, with an empty value, removed) in the child only.
inline pid_t StartProcess(const std::string& program, const std::vector<std::string>& arguments,
                          const std::map<std::string, std::string>& environment,
                          const TempFolder& scratch) {
    const std::string outPath = scratch.File("stdout.txt");
    const std::string errPath = scratch.File("stderr.txt");
    const pid_t child = ::fork();
    if (child == 0) {
        for (const auto& [name, value] : environment) {
            if (value.empty()) {
                ::unsetenv(name.c_str());
            } else {
                ::setenv(name.c_str(), value.c_str(), 1);
            }
        }
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(err, 2);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    return child;
}

inline ProcessResult FinishProcess(pid_t child, const TempFolder& scratch) {
    const std::string outPath = scratch.File("stdout.txt");
    const std::string errPath = scratch.File("stderr.txt");
    int status = 0;
    ::waitpid(child, &status, 0);
    ProcessResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    return result;
}

inline ProcessResult RunProcess(const std::string& program,
                                const std::vector<std::string>& arguments,
                                const std::map<std::string, std::string>& environment,
                                const TempFolder& scratch) {
    return FinishProcess(StartProcess(program, arguments, environment, scratch), scratch);
}

// Checks condition every 20 ms until it holds, for at most the limit; whether it came to hold.
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    constexpr std::chrono::milliseconds kStep(20);
    for (std::chrono::milliseconds waited(0); waited < limit; waited += kStep) {
        if (condition()) {
            return true;
        }
        ::usleep(static_cast<useconds_t>(kStep.count() * 1000));
    }
    return false;
}

// Runs a program that keeps running until told to stop: once ready() holds (checked every
// 20 ms, for at most 30 s) it gets the signal, and its end is awaited.
inline ProcessResult RunProcessUntil(const std::string& program,
                                     const std::vector<std::string>& arguments,
                                     const std::map<std::string, std::string>& environment,
                                     const TempFolder& scratch, const std::function<bool()>& ready,
                                     int signal = SIGTERM) {
    const pid_t child = StartProcess(program, arguments, environment, scratch);
    WaitUntil(ready, std::chrono::seconds(30));
    ::kill(child, signal);
    return FinishProcess(child, scratch);
}

// Sends the signal again and again (every 200 us, for at most 30 s) until the child has ended,
// and gives its end as waitpid reports it.
inline int SignalUntilEnded(pid_t child, int signal) {
    int status = 0;
    for (int i = 0; i < 150000; ++i) {
        ::kill(child, signal);
        if (::waitpid(child, &status, WNOHANG) == child) {
            return status;
        }
        ::usleep(200);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return status;
}

} // namespace nkmidi::test
