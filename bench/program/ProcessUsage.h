// What the system counts for a running process: its CPU time, its memory and its threads,
// read from /proc/<pid>.
#pragma once

#include <sys/types.h>

#include <string>

namespace nkbench {

struct ProcessUsage {
    double CpuSeconds = 0;    // user and system time of all its threads, in clock ticks
    long ResidentKiB = 0;     // VmRSS
    long PeakResidentKiB = 0; // VmHWM
    int Threads = 0;
};

// False when the process is gone or /proc cannot be read.
bool ReadProcessUsage(pid_t pid, ProcessUsage& usage);

// True when one of the process's open descriptors refers to the path.
bool HoldsOpen(pid_t pid, const std::string& path);

} // namespace nkbench
