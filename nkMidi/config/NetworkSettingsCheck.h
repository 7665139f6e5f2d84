// The validity rule for the network and command settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace nkmidi {

inline constexpr std::size_t kTextCmdMaxLength = 12;
inline constexpr std::size_t kBroadcastAddressMaxLength = 15;
inline constexpr std::size_t kApplicationIdMaxLength = 12;
inline constexpr std::size_t kDestinationMaxLength = 13;

// A dotted-decimal IPv4 address: exactly four numbers 0 to 255 of one to three digits, without
// leading zeros, and nothing else (the rule of inet_pton for the IPv4 family).
bool IsDottedDecimalIPv4(std::string_view text);
// The same address in host byte order; none when the text is not one.
std::optional<std::uint32_t> ParseDottedDecimalIPv4(std::string_view text);

// A text command holds only ASCII letters and digits; the empty one passes.
bool IsValidTextCmd(std::string_view textCmd);

// The settings dialog control that holds the first offending value, or 0 when all are valid.
int CheckNetworkSettings(std::string_view textCmd, std::string_view broadcastAddress,
                         std::int32_t port, std::string_view applicationId,
                         std::string_view destination);

} // namespace nkmidi
