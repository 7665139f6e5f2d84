/*
 * Supplies the real sleeper as one stateless object, created on the first SystemSleeper call and
 * shared by every caller.
 */
#include "switches/ComSleeper.h"

#include <thread>

namespace nkmidi {

namespace {

class ThreadSleeper final : public ComSleeper {
public:
    void Sleep(std::chrono::milliseconds duration) override {
        std::this_thread::sleep_for(duration);
    }
};

} // namespace

ComSleeper& SystemSleeper() {
    static ThreadSleeper sleeper;
    return sleeper;
}

} // namespace nkmidi
