// Timers of one window: setting a pending timer restarts it with the new duration; on expiry
// the window's handler is called with the timer's id until the timer is killed.
#pragma once

namespace nkmidi {

class WindowTimers {
public:
    virtual ~WindowTimers() = default;
    // Returns false when the timer could not be set.
    virtual bool SetTimer(unsigned id, unsigned milliseconds) = 0;
    virtual void KillTimer(unsigned id) = 0;
};

} // namespace nkmidi
