// Whether the commands reach the network. Where the system tells of every change of the link's
// interface, address and route (a link watch), what it tells decides and nothing is asked per
// command. Elsewhere the route to the link's address is asked for at the first command and then
// at most once a second while the link is up, at every command while it is down, so that a link
// that breaks or comes back is seen at once and an event costs no system call most of the time.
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
        // Still down, but with another reason than the last one (Problem).
        bool NewReason = false;
    };

    explicit LinkStatus(Probe probe) : probe_(std::move(probe)) {}

    // The state for a command sent now; Changed tells a change against the last check.
    Check CheckNow(Clock::time_point now);
    // A new address or port: the next check asks again.
    void Restart() { checkedAt_.reset(); }
    // A notice from outside (the system telling that the link's interface went down or came
    // back): empty when it is up again, else why not. It holds until it is told otherwise,
    // whatever the route look-up finds meanwhile; the change against the state before is given.
    Check Tell(std::string problem);
    // Whether a watch tells every change (Tell): while it does, the route is not looked up, since
    // the watch reads the route with the interfaces, and what the look-up found is dropped.
    void SetWatched(bool watched);

    bool Up() const { return problem_.empty() && told_.empty(); }
    // Why commands cannot be sent, while they cannot.
    const std::string& Problem() const { return told_.empty() ? problem_ : told_; }

private:
    Change ChangeFrom(bool wasUp) const;

    static constexpr std::chrono::seconds kRecheckWhileUp{1};

    Probe probe_;
    std::optional<Clock::time_point> checkedAt_;
    std::string problem_;
    std::string told_;
    bool watched_ = false;
};

} // namespace nkmidi
