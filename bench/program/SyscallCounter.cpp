/*
 * Runs perf stat as a child attached to a process and parses the counts it leaves in a scratch
 * file. The constructor asks for one event that covers all calls and one per entry of Named, then
 * forks perf. Finish interrupts it, waits for its exit so that the file is complete, and sorts the
 * lines into the total and the named counts. What perf prints goes to a second file and becomes
 * the text of Why. A counter gives one result, since Finish reaps the child.
 */
#include "SyscallCounter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

namespace nkbench {

namespace {
constexpr const char* AllCalls = "raw_syscalls:sys_enter";
constexpr const char* NamedPrefix = "syscalls:sys_enter_";
} // namespace

const std::vector<std::string> SyscallCounter::Named = {
    "sendto", "sendmsg",    "sendmmsg", "recvfrom", "recvmsg", "recvmmsg",       "poll",
    "ppoll",  "epoll_wait", "read",     "write",    "futex",   "timerfd_settime"};

// A name that was not counted gives 0, the same as a call that was never made.
std::uint64_t SyscallCounts::Of(const std::string& name) const {
    for (const auto& [call, count] : ByName) {
        if (call == name) {
            return count;
        }
    }
    return 0;
}

SyscallCounter::SyscallCounter(pid_t pid) {
    std::vector<std::string> arguments = {
        "perf", "stat",  "-x", ",", "-o", scratch_.File("counts"), "-p", std::to_string(pid),
        "-e",   AllCalls};
    for (const std::string& name : Named) {
        arguments.insert(arguments.end(), {"-e", NamedPrefix + name});
    }
    const std::string errors = scratch_.File("errors");
    perf_ = ::fork();
    if (perf_ == 0) {
        const int out = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(out, 2);
        // The pointers lead into the strings of arguments, which must stay unchanged until execvp;
        // the list has to end with a null pointer.
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        ::execvp("perf", argv.data());
        ::_exit(127);
    }
}

SyscallCounter::~SyscallCounter() {
    if (perf_ > 0) {
        ::kill(perf_, SIGKILL);
        ::waitpid(perf_, nullptr, 0);
    }
}

std::optional<SyscallCounts> SyscallCounter::Finish() {
    if (perf_ <= 0) {
        why_ = "perf could not be started";
        return std::nullopt;
    }
    // perf stat prints its counts when interrupted, as after Ctrl-C.
    ::kill(perf_, SIGINT);
    int status = 0;
    ::waitpid(perf_, &status, 0);
    // The child is reaped and its number may be used again, so the destructor must not signal it.
    perf_ = -1;
    why_ = nkmidi::test::ReadFile(scratch_.File("errors"));
    // 127 is what the child exits with when execvp fails.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        why_ = "perf not found";
        return std::nullopt;
    }
    // Lines of the form count,unit,event,... ; comments start with #.
    std::istringstream lines(nkmidi::test::ReadFile(scratch_.File("counts")));
    SyscallCounts counts;
    bool total = false;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string value;
        std::string unit;
        std::string event;
        if (line.empty() || line[0] == '#' || !std::getline(fields, value, ',') ||
            !std::getline(fields, unit, ',') || !std::getline(fields, event, ',')) {
            continue;
        }
        // A thread that never ran in the time has its calls "<not counted>".
        if (value == "<not counted>") {
            value = "0";
        }
        // std::stoull throws on text without a number, so only plain digits get past here.
        if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos) {
            why_ = line; // <not supported>
            return std::nullopt;
        }
        const std::uint64_t count = std::stoull(value);
        if (event == AllCalls) {
            counts.Total = count;
            total = true;
        } else if (event.rfind(NamedPrefix, 0) == 0) {
            // "syscalls:sys_enter_futex" is stored as "futex", the form in which Of looks it up.
            counts.ByName.emplace_back(event.substr(std::string(NamedPrefix).size()), count);
        }
    }
    // A partial list is refused as a whole; why_ then holds what perf printed.
    if (!total || counts.ByName.size() != Named.size()) {
        return std::nullopt;
    }
    return counts;
}

} // namespace nkbench
