#include "config/NetworkSettingsCheck.h"

#include <algorithm>

#include "res/ControlIds.h"

namespace nkmidi {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsAsciiLetterOrDigit(char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

std::optional<std::uint32_t> ParseDottedDecimalIPv4(std::string_view text) {
    std::uint32_t address = 0;
    int parts = 0;
    while (true) {
        std::size_t digits = 0;
        int value = 0;
        while (digits < text.size() && IsDigit(text[digits])) {
            value = value * 10 + (text[digits] - '0');
            if (++digits > 3 || value > 255) {
                return std::nullopt;
            }
        }
        if (digits == 0 || (digits > 1 && text[0] == '0')) {
            return std::nullopt;
        }
        ++parts;
        address = address << 8 | static_cast<std::uint32_t>(value);
        text.remove_prefix(digits);
        if (text.empty()) {
            return parts == 4 ? std::optional<std::uint32_t>(address) : std::nullopt;
        }
        if (text[0] != '.' || parts == 4) {
            return std::nullopt;
        }
        text.remove_prefix(1);
    }
}

bool IsDottedDecimalIPv4(std::string_view text) {
    return ParseDottedDecimalIPv4(text).has_value();
}

bool IsValidTextCmd(std::string_view textCmd) {
    return std::all_of(textCmd.begin(), textCmd.end(), IsAsciiLetterOrDigit);
}

int CheckNetworkSettings(std::string_view textCmd, std::string_view broadcastAddress,
                         std::int32_t port, std::string_view applicationId,
                         std::string_view destination) {
    // Lengths and the port are checked before the forms, so a short malformed address together
    // with port 0 reports IdcPort, not IdcBroadcastAddress. The application id and the destination
    // are checked for length only and may be empty.
    if (textCmd.size() > kTextCmdMaxLength) {
        return IdcTextCmd;
    }
    if (broadcastAddress.size() > kBroadcastAddressMaxLength) {
        return IdcBroadcastAddress;
    }
    if (port < 1 || port > 65535) {
        return IdcPort;
    }
    if (applicationId.size() > kApplicationIdMaxLength) {
        return IdcApplicationId;
    }
    if (destination.size() > kDestinationMaxLength) {
        return IdcDestination;
    }
    if (!IsDottedDecimalIPv4(broadcastAddress)) {
        return IdcBroadcastAddress;
    }
    if (!IsValidTextCmd(textCmd)) {
        return IdcTextCmd;
    }
    return 0;
}

} // namespace nkmidi
