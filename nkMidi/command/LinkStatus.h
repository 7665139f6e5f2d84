// Whether the commands reach the network: the route to the link's address is asked for at the
// first command and then at most once a second while the link is up, at every command while
// it is down, so that a link that breaks or comes back is seen at once and an event costs no
// system call most of the time.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace nkmidi {

class LinkStatus {
public:
    using Clock = std::chrono::steady_clock;
    // The route look-up: empty when the link's address can be reached, else why not.
    using Probe = std::function<std::string()>;

    enum class Change { None, Lost, Back };
    struct Check {
        bool Up = true;
        Change Changed = Change::None;
    };

    explicit LinkStatus(Probe probe) : probe_(std::move(probe)) {}

    // The state for a command sent now; Changed tells a change against the last check.
    Check CheckNow(Clock::time_point now);
    // A new address or port: the next check asks again.
    void Restart() { checkedAt_.reset(); }

    bool Up() const { return problem_.empty(); }
    // Why commands cannot be sent, while they cannot.
    const std::string& Problem() const { return problem_; }

private:
    static constexpr std::chrono::seconds kRecheckWhileUp{1};

    Probe probe_;
    std::optional<Clock::time_point> checkedAt_;
    std::string problem_;
};

} // namespace nkmidi
