/*
 * Returns a copy of the same bytes in both directions, without checking them.
 */
#include "config/ProgramText.h"

namespace nkmidi {

std::string ProgramTextOfUtf8(std::string_view utf8) {
    return std::string(utf8);
}

std::string Utf8OfProgramText(std::string_view text) {
    return std::string(text);
}

} // namespace nkmidi
