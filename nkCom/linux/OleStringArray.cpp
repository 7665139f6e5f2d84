// The OLE array and string stand-ins of non-Windows builds: locking counts like the real
// SafeArrayAccessData, and a string's byte length sits in the four bytes before it.
#include "OleStringArray.h"

#include <cstdint>
#include <cstring>

namespace nkcom::ole {

namespace {
constexpr unsigned MaxLocks = 0xFFFF;
}

bool AccessStrings(NkSafeArray* array, NkBstr*& data) {
    if (array->cLocks >= MaxLocks) {
        return false;
    }
    ++array->cLocks;
    data = static_cast<NkBstr*>(array->pvData);
    return true;
}

void UnaccessStrings(NkSafeArray* array) {
    if (array->cLocks > 0) {
        --array->cLocks;
    }
}

std::size_t ElementCount(const NkSafeArray* array) {
    // Like SAFEARRAY, the bounds are stored last dimension first.
    return array->cDims == 0 ? 0 : array->rgsabound[array->cDims - 1].cElements;
}

std::size_t StringByteLength(NkBstr string) {
    if (string == nullptr) {
        return 0;
    }
    std::uint32_t length;
    std::memcpy(&length, reinterpret_cast<const unsigned char*>(string) - sizeof length,
                sizeof length);
    return length;
}

} // namespace nkcom::ole
