// What every link watch keeps: the address watched, its listener and the verdict last told, so
// that the listener hears the first verdict and then only changes.
#pragma once

#include "command/LinkWatch.h"

#include <cstdint>
#include <optional>
#include <string>

namespace nkmidi {

class LinkVerdictTeller {
public:
    // False when the address is no dotted IPv4 address; the teller then stays stopped.
    bool Start(const std::string& address, LinkWatch::Listener listener);
    void Stop();
    bool Started() const { return static_cast<bool>(listener_); }
    // The address watched, in host byte order.
    std::uint32_t Target() const { return target_; }
    // Judges the snapshot and tells the listener when the verdict differs from the last one
    // told. None (the system did not answer) leaves the last verdict standing and gives false.
    bool Judge(const std::optional<NetworkSnapshot>& snapshot);

private:
    std::uint32_t target_ = 0;
    LinkWatch::Listener listener_;
    std::optional<LinkVerdict> told_;
};

} // namespace nkmidi
