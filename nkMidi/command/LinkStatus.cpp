/*
 * Combines what the probe finds (problem_) with what is told from outside (told_); the link is up
 * only while both are empty. CheckNow and Tell take Up() before changing their text, so that
 * ChangeFrom can compare.
 */
#include "command/LinkStatus.h"

namespace nkmidi {

LinkStatus::Check LinkStatus::CheckNow(Clock::time_point now) {
    if (watched_ || (Up() && checkedAt_ && now - *checkedAt_ < kRecheckWhileUp)) {
        return {Up(), Change::None};
    }
    const bool wasUp = Up();
    checkedAt_ = now;
    std::string found = probe_();
    // A reason told from outside is the one shown while it holds.
    const bool newReason = !wasUp && told_.empty() && !found.empty() && found != problem_;
    problem_ = std::move(found);
    return {Up(), ChangeFrom(wasUp), newReason};
}

LinkStatus::Check LinkStatus::Tell(std::string problem) {
    const bool wasUp = Up();
    // Compared before told_ is replaced, since Problem() reads it.
    const bool newReason = !wasUp && !problem.empty() && problem != Problem();
    told_ = std::move(problem);
    return {Up(), ChangeFrom(wasUp), newReason};
}

void LinkStatus::SetWatched(bool watched) {
    if (watched == watched_) {
        return;
    }
    watched_ = watched;
    // Without a check time, the first check after watching ends probes at once.
    problem_.clear();
    checkedAt_.reset();
}

LinkStatus::Change LinkStatus::ChangeFrom(bool wasUp) const {
    if (wasUp && !Up()) {
        return Change::Lost;
    }
    if (!wasUp && Up()) {
        return Change::Back;
    }
    return Change::None;
}

} // namespace nkmidi
