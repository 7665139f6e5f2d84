// The leading-number rule by which ini values become integers.
#pragma once

#include <cstdint>
#include <string_view>

namespace nkmidi {

// Optional leading white space, an optional sign, then the decimal digits that follow; no
// digits give 0 and the rest of the text is ignored. A number beyond the 32-bit range gives
// the nearest 32-bit value.
std::int32_t ParseLeadingNumber(std::string_view text);

} // namespace nkmidi
