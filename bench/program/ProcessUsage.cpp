/*
 * Reads a process's figures from text files and links under /proc. Each call opens them afresh and
 * keeps nothing between calls, so the load over a period comes from two readings and their
 * difference. The process may end during a call, which then gives false or whatever was still
 * readable.
 */
#include "ProcessUsage.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace nkbench {

namespace {

// utime and stime are the 14th and 15th fields of /proc/<pid>/stat; the second field, the
// command name in parentheses, may itself hold blanks, so counting starts after its ")".
bool ReadCpuSeconds(pid_t pid, double& seconds) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return false;
    }
    // Searches from the end, as the name may itself contain a parenthesis; the + 2 below then
    // skips the bracket and a blank, up to field 3.
    const auto nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) {
        return false;
    }
    std::istringstream fields(line.substr(nameEnd + 2));
    std::string field;
    unsigned long long utime = 0;
    unsigned long long stime = 0;
    // Fields 3 to 13 come before utime.
    for (int index = 3; index <= 13; ++index) {
        fields >> field;
    }
    if (!(fields >> utime >> stime)) {
        return false;
    }
    // 250 ticks at 100 a second give 2.5 s.
    seconds = static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    return true;
}

} // namespace

bool ReadProcessUsage(pid_t pid, ProcessUsage& usage) {
    if (!ReadCpuSeconds(pid, usage.CpuSeconds)) {
        return false;
    }
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> usage.ResidentKiB;
        } else if (key == "VmHWM:") {
            status >> usage.PeakResidentKiB;
        } else if (key == "Threads:") {
            status >> usage.Threads;
        }
        // Drops the rest of the line, so the next read starts at a key again.
        status.ignore(1 << 16, '\n');
    }
    return true;
}

bool ReadRunTime(pid_t pid, double& seconds) {
    std::error_code error;
    const std::filesystem::path folder = "/proc/" + std::to_string(pid) + "/task";
    unsigned long long nanoseconds = 0;
    bool any = false;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        // The first field of schedstat is the time the thread has run, in nanoseconds.
        std::ifstream schedstat(entry->path() / "schedstat");
        unsigned long long ran = 0;
        // A thread that ended after the listing has no readable file and is left out.
        if (schedstat >> ran) {
            nanoseconds += ran;
            any = true;
        }
    }
    seconds = static_cast<double>(nanoseconds) * 1e-9;
    return any;
}

bool HoldsOpen(pid_t pid, const std::string& path) {
    std::error_code error;
    const std::filesystem::path folder = "/proc/" + std::to_string(pid) + "/fd";
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        // Kept apart from the loop's error, so one descriptor closed in the meantime does not end
        // the search.
        std::error_code unreadable;
        if (std::filesystem::read_symlink(entry->path(), unreadable) == path) {
            return true;
        }
    }
    return false;
}

} // namespace nkbench
