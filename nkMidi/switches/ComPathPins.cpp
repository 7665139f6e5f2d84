/*
 * Reduces the user's pin lines to one path per COM number and caches that table until the source
 * reports another version.
 */
#include "switches/ComPathPins.h"

#include "switches/ComPortNames.h"

namespace nkmidi {

ComPathPinTable::ComPathPinTable(const std::vector<ComPathPin>& lines) {
    for (const ComPathPin& pin : lines) {
        const int number = ComNumberOfName(pin.Name);
        if (number != 0 && !pin.Path.empty()) {
            byNumber_[number] = pin.Path;
        }
    }
}

std::vector<ComPathPin> ComPathPinTable::InEffect() const {
    std::vector<ComPathPin> pins;
    pins.reserve(byNumber_.size());
    for (const auto& [number, path] : byNumber_) {
        pins.push_back({ComName(number), path.string()});
    }
    return pins;
}

std::shared_ptr<const ComPathPinTable> ComPathPins::Current() const {
    // The version is taken before the lines are read, so a change in between is stored under the
    // old number and causes another read next time.
    const std::optional<std::uint64_t> version = PinsVersion();
    if (table_ == nullptr || !version || version != version_) {
        table_ = std::make_shared<const ComPathPinTable>(ReadComPathPins());
        version_ = version;
    }
    return table_;
}

} // namespace nkmidi
