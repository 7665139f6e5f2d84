#include "command/LinkVerdictTeller.h"

#include "config/NetworkSettingsCheck.h"

namespace nkmidi {

bool LinkVerdictTeller::Start(const std::string& address, LinkWatch::Listener listener) {
    Stop();
    const auto target = ParseDottedDecimalIPv4(address);
    if (!target) {
        return false;
    }
    target_ = *target;
    listener_ = std::move(listener);
    return true;
}

void LinkVerdictTeller::Stop() {
    listener_ = nullptr;
    told_.reset();
}

bool LinkVerdictTeller::Judge(const std::optional<NetworkSnapshot>& snapshot) {
    if (!snapshot) {
        return false;
    }
    if (!listener_) {
        return true;
    }
    const LinkVerdict verdict = JudgeLink(*snapshot, target_);
    if (told_ && *told_ == verdict) {
        return true;
    }
    told_ = verdict;
    // The listener may watch again or stop, which replaces listener_.
    const LinkWatch::Listener listener = listener_;
    listener(verdict);
    return true;
}

} // namespace nkmidi
