/*
 * Converts between COM numbers, COM names and Linux tty names. Names that must match exactly go
 * through the strict PlainNumber, registry data through the more lenient ParseLeadingNumber, and
 * both results must lie in 1 to 255. The two tty functions read one table in opposite directions,
 * so a number made from a tty name leads back to that name.
 */
#include "switches/ComPortNames.h"

#include "config/LeadingNumber.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace nkmidi {

namespace {

constexpr std::string_view kComPrefix = "COM";

bool HasComPrefix(std::string_view text) {
    if (text.size() < kComPrefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < kComPrefix.size(); ++i) {
        const char c = text[i];
        // Only ASCII letters are folded, so the result does not depend on the locale.
        const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if (upper != kComPrefix[i]) {
            return false;
        }
    }
    return true;
}

bool IsComNumber(int number) {
    return number >= kFirstComNumber && number <= kLastComNumber;
}

struct TtyFamily {
    std::string_view prefix;
    int firstComNumber;
};

// Longer prefixes first, so that "ttyS" does not claim a name that another family owns.
constexpr std::array<TtyFamily, 3> kTtyFamilies = {{
    {"ttyUSB", 33},
    {"ttyACM", 65},
    {"ttyS", 1},
}};
// Each family takes 32 numbers, so the ranges 1-32, 33-64 and 65-96 meet without overlapping.
constexpr int kTtyFamilySize = 32;

// The decimal number that makes up all of text, without a sign or leading zeros.
std::optional<int> PlainNumber(std::string_view text) {
    if (text.empty() || text.front() < '0' || text.front() > '9' ||
        (text.size() > 1 && text.front() == '0')) {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters and values too large for an int both fail here, so 5a and 99999999999
    // give nothing.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

int ComNumberOfName(std::string_view name) {
    if (!HasComPrefix(name)) {
        return 0;
    }
    const auto number = PlainNumber(name.substr(kComPrefix.size()));
    return number && IsComNumber(*number) ? *number : 0;
}

int ComNumberOfRegistryValue(std::string_view data) {
    if (!HasComPrefix(data)) {
        return 0;
    }
    const std::int32_t number = ParseLeadingNumber(data.substr(kComPrefix.size()));
    return IsComNumber(number) ? number : 0;
}

std::string ComName(int number) {
    return std::string(kComPrefix) + std::to_string(number);
}

ComPortList BuildComPortList(std::vector<int> numbers) {
    // Sorted as numbers before the names are made, since sorted as text COM10 would come before
    // COM2.
    std::stable_sort(numbers.begin(), numbers.end());
    ComPortList list;
    list.reserve(numbers.size());
    for (const int number : numbers) {
        list.push_back(ComName(number));
    }
    return list;
}

std::optional<int> ComNumberOfTty(std::string_view ttyName) {
    for (const auto& family : kTtyFamilies) {
        if (ttyName.substr(0, family.prefix.size()) != family.prefix) {
            continue;
        }
        const auto index = PlainNumber(ttyName.substr(family.prefix.size()));
        // ttyUSB7 becomes 33 + 7 = COM40, while ttyUSB32 is past the family's range and gets no
        // number.
        if (index && *index < kTtyFamilySize) {
            return family.firstComNumber + *index;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> TtyOfComNumber(int number) {
    for (const auto& family : kTtyFamilies) {
        const int index = number - family.firstComNumber;
        // COM5 gives -28 and -60 for the first two families and 4 for the last, hence ttyS4; COM97
        // fits none.
        if (index >= 0 && index < kTtyFamilySize) {
            return std::string(family.prefix) + std::to_string(index);
        }
    }
    return std::nullopt;
}

} // namespace nkmidi
