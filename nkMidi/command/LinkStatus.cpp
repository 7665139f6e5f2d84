#include "command/LinkStatus.h"

namespace nkmidi {

LinkStatus::Check LinkStatus::CheckNow(Clock::time_point now) {
    if (Up() && checkedAt_ && now - *checkedAt_ < kRecheckWhileUp) {
        return {};
    }
    const bool wasUp = Up();
    checkedAt_ = now;
    problem_ = probe_();
    return {Up(), ChangeFrom(wasUp)};
}

LinkStatus::Change LinkStatus::Tell(std::string problem) {
    const bool wasUp = Up();
    told_ = std::move(problem);
    return ChangeFrom(wasUp);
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
