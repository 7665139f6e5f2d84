// Reading edit boxes into values with the platform's checks: a text limit, an integer, an
// integer range. A failure is reported the platform's way: a warning box with its message,
// then the focus on the control with its text selected.
#pragma once

#include "base/DialogView.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace nkmidi {

class MessageBoxService;

inline constexpr std::string_view kMaxCharsMessage = "Enter no more than %1 characters.";
inline constexpr std::string_view kIntegerMessage = "Enter an integer.";
inline constexpr std::string_view kIntegerRangeMessage = "Enter an integer between %1 and %2.";

// Replaces "%1" to "%9" by the arguments of those numbers; a number without an argument
// gives nothing. Arguments are never read as placeholders themselves.
std::string FormatPlaceholders(std::string_view format,
                               std::initializer_list<std::string_view> args);

// The integer an integer box holds: its first 63 characters must begin, after optional blanks,
// with an optional sign and a decimal digit; what follows the digits is ignored. A number
// beyond the 32-bit range gives the nearest 32-bit value.
std::optional<std::int32_t> ParseIntegerText(std::string_view text);

// The space, tab, line feed, vertical tab, form feed and carriage return at both ends removed.
std::string TrimBlanks(std::string_view text);

class DataReader {
public:
    DataReader(DialogView& view, MessageBoxService& messageBoxes)
        : view_(view), messageBoxes_(messageBoxes) {}

    std::optional<std::string> Text(int control, std::size_t maxChars);
    std::optional<std::int32_t> Integer(int control);
    std::optional<std::int32_t> Integer(int control, std::int32_t min, std::int32_t max);
    // Digits only, 1 to 65535 (ParsePortText): a text without a number is refused as for an
    // integer, a number with anything else around it or outside the range with the range.
    std::optional<std::int32_t> Port(int control);

private:
    void Fail(int control, std::string_view message);

    DialogView& view_;
    MessageBoxService& messageBoxes_;
};

} // namespace nkmidi
