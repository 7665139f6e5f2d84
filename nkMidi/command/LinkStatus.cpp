/*
 * Reuses an up result for less than a second and otherwise probes the route again.
 */
#include "command/LinkStatus.h"

namespace nkmidi {

LinkStatus::Check LinkStatus::CheckNow(Clock::time_point now) {
    if (Up() && checkedAt_ && now - *checkedAt_ < kRecheckWhileUp) {
        return {};
    }
    // Must be read before the probe overwrites problem_, from which Up() is derived.
    const bool wasUp = Up();
    checkedAt_ = now;
    problem_ = probe_();
    Check check{Up(), Change::None};
    if (wasUp && !Up()) {
        check.Changed = Change::Lost;
    } else if (!wasUp && Up()) {
        check.Changed = Change::Back;
    }
    return check;
}

} // namespace nkmidi
