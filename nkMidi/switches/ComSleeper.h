// The waits of the COM switches: between attempts to open a port and between status reads.
// Tests give their own so that they never sleep.
#pragma once

#include <chrono>

namespace nkmidi {

class ComSleeper {
public:
    virtual ~ComSleeper() = default;
    virtual void Sleep(std::chrono::milliseconds duration) = 0;
};

// Sleeps for real; one instance serves any number of threads.
ComSleeper& SystemSleeper();

} // namespace nkmidi
