/*
 * Turns the text of dialog controls into checked values. DataReader fetches a control's text
 * through the view, and each of its readers gives either the value or an empty optional after Fail
 * has told the user and moved the focus. The free functions hold the parsing and the message
 * formatting and touch no dialog. A caller can therefore stop at the first empty result without
 * reporting anything itself.
 */
#include "settings/DataExchange.h"

#include "base/MessageBoxService.h"
#include "config/LeadingNumber.h"
#include "config/PortText.h"

#include <cctype>

namespace nkmidi {

namespace {

constexpr std::size_t kIntegerTextScanned = 63;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::string FormatPlaceholders(std::string_view format,
                               std::initializer_list<std::string_view> args) {
    std::string result;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A '%' that ends the format, or one before anything but 1 to 9, is copied as it stands.
        // With the arguments "1" and "10", "%1 and %2." gives "1 and 10.".
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] >= '1' &&
            format[i + 1] <= '9') {
            const auto index = static_cast<std::size_t>(format[i + 1] - '1');
            if (index < args.size()) {
                result += *(args.begin() + index);
            }
            ++i;
        } else {
            result += format[i];
        }
    }
    return result;
}

std::optional<std::int32_t> ParseIntegerText(std::string_view text) {
    text = text.substr(0, kIntegerTextScanned);
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    // One sign at most is skipped, so "  -12ab" passes and gives -12, while "+-5", "-" and an
    // empty text are refused.
    if (i >= text.size() || !IsDigit(text[i])) {
        return std::nullopt;
    }
    return ParseLeadingNumber(text);
}

std::string TrimBlanks(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    // A text of blanks alone moves begin up to end, so the second loop does not run and the result
    // is empty.
    while (begin < end && IsBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && IsBlank(text[end - 1])) {
        --end;
    }
    return std::string(text.substr(begin, end - begin));
}

std::optional<std::string> DataReader::Text(int control, std::size_t maxChars) {
    std::string text = view_.ControlText(control);
    if (text.size() > maxChars) {
        Fail(control, FormatPlaceholders(kMaxCharsMessage, {std::to_string(maxChars)}));
        return std::nullopt;
    }
    return text;
}

std::optional<std::int32_t> DataReader::Integer(int control) {
    const auto value = ParseIntegerText(view_.ControlText(control));
    if (!value) {
        Fail(control, kIntegerMessage);
    }
    return value;
}

std::optional<std::int32_t> DataReader::Integer(int control, std::int32_t min, std::int32_t max) {
    const auto value = Integer(control);
    // An empty value was already reported by the one-argument Integer; testing it first avoids a
    // second box. Both limits are allowed values.
    if (value && (*value < min || *value > max)) {
        Fail(control,
             FormatPlaceholders(kIntegerRangeMessage, {std::to_string(min), std::to_string(max)}));
        return std::nullopt;
    }
    return value;
}

std::optional<std::int32_t> DataReader::Port(int control) {
    const std::string text = view_.ControlText(control);
    // This first check only chooses the message: "abc" is told to be an integer, while "80x"
    // passes here, fails in ParsePortText and gets the range message.
    if (!ParseIntegerText(text)) {
        Fail(control, kIntegerMessage);
        return std::nullopt;
    }
    const auto port = ParsePortText(text);
    if (!port) {
        Fail(control, FormatPlaceholders(kIntegerRangeMessage, {std::to_string(kMinPortNumber),
                                                                std::to_string(kMaxPortNumber)}));
    }
    return port;
}

void DataReader::Fail(int control, std::string_view message) {
    messageBoxes_.Show(MessageBoxIcon::Warning, message);
    view_.FocusControl(control);
}

} // namespace nkmidi
