// The network port as the operator types it and as the ini file holds it: decimal digits only,
// 1 to 65535, as the address check takes only a whole dotted address. "98 71", "9871x", "+9871"
// and "nine" are no port.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace nkmidi {

inline constexpr std::int32_t kMinPortNumber = 1;
inline constexpr std::int32_t kMaxPortNumber = 65535;

// The port of the text, blanks around the digits allowed; none for anything else or a number
// outside 1 to 65535.
std::optional<std::int32_t> ParsePortText(std::string_view text);

} // namespace nkmidi
