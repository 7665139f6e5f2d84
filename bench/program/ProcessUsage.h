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

// The CPU time of all the process's threads that are alive, to the nanosecond the scheduler
// counts (the clock ticks of ProcessUsage are too coarse for a few seconds of light load).
// False when the process is gone.
bool ReadRunTime(pid_t pid, double& seconds);

// True when one of the process's open descriptors refers to the path.
bool HoldsOpen(pid_t pid, const std::string& path);

} // namespace nkbench
