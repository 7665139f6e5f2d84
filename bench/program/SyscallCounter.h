// Counts the system calls that a running process makes in all its threads through the kernel's
// syscall tracepoints, with `perf stat` attached to it from construction to Finish. Counting
// adds little to each call, unlike strace, which stops the process at every call and so changes
// how the work batches up.
#pragma once

#include "TempFolder.h"

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nkbench {

struct SyscallCounts {
    std::uint64_t Total = 0;
    // The calls of SyscallCounter::Named, in its order; the rest is Total less their sum.
    std::vector<std::pair<std::string, std::uint64_t>> ByName;
    std::uint64_t Of(const std::string& name) const;
};

class SyscallCounter {
public:
    // The calls counted one by one: those an event can cost on its way through a program.
    static const std::vector<std::string> Named;

    explicit SyscallCounter(pid_t pid);
    ~SyscallCounter();
    SyscallCounter(const SyscallCounter&) = delete;
    SyscallCounter& operator=(const SyscallCounter&) = delete;

    // Ends the count. None when perf is missing or may not read the tracepoints; Why() then
    // says what perf said.
    std::optional<SyscallCounts> Finish();
    const std::string& Why() const { return why_; }

private:
    nkmidi::test::TempFolder scratch_;
    pid_t perf_ = -1;
    std::string why_;
};

} // namespace nkbench
