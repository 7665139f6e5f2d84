/*
 * Packs at most three raw bytes; size is tested first, so an empty message is refused without
 * reading bytes.
 */
#include "midi/ShortMessage.h"

namespace nkmidi {

std::optional<std::uint32_t> ShortMessageFromBytes(const unsigned char* bytes, std::size_t size) {
    if (size == 0 || bytes[0] < 0x80 || bytes[0] == 0xF0 || bytes[0] == 0xF7) {
        return std::nullopt;
    }
    return PackShortMessage(bytes[0], size > 1 ? bytes[1] : 0, size > 2 ? bytes[2] : 0);
}

} // namespace nkmidi
