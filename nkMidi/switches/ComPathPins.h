// COM names pinned to device paths by the user: the lines of the ini section [ComPaths],
// such as COM3=/dev/serial/by-id/usb-FTDI_..., which keep a COM name on a USB adapter whose
// ttyUSB number changes when it is plugged in again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nkmidi {

struct ComPathPin {
    std::string Name; // the key as written, for example COM3
    std::string Path;
};

// The pins that take effect: one path for each COM number (1 to 255) that a line pins to a
// non-empty path, the last such line winning. Keys that name no COM port are ignored, so a
// section of any size gives at most one pin per port.
class ComPathPinTable {
public:
    explicit ComPathPinTable(const std::vector<ComPathPin>& lines);

    const std::map<int, std::filesystem::path>& ByNumber() const { return byNumber_; }
    // The pins in effect as lines, in COM number order.
    std::vector<ComPathPin> InEffect() const;

private:
    std::map<int, std::filesystem::path> byNumber_;
};

class ComPathPins {
public:
    virtual ~ComPathPins() = default;

    // The pins as they stand now. The lines are read again only when the source says they may
    // have changed; until then every look-up shares one table. For the thread that owns the
    // source only.
    std::shared_ptr<const ComPathPinTable> Current() const;

protected:
    // The lines of the section as they stand now, in file order.
    virtual std::vector<ComPathPin> ReadComPathPins() const = 0;
    // A number that stays the same while the lines do; a source without one (nothing) is
    // read for every look-up.
    virtual std::optional<std::uint64_t> PinsVersion() const { return std::nullopt; }

private:
    mutable std::optional<std::uint64_t> version_;
    mutable std::shared_ptr<const ComPathPinTable> table_;
};

} // namespace nkmidi
