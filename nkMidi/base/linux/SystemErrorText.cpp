/*
 * Copies strerror's text at once, because a later call may overwrite it.
 */
#include "base/SystemErrorText.h"

#include <cstring>

namespace nkmidi {

std::string SystemErrorText(unsigned long error) {
    return std::strerror(static_cast<int>(error));
}

} // namespace nkmidi
