// The OLE Automation array of strings of a Visual Basic caller, reached through oleaut32.
#include "OleStringArray.h"

namespace nkcom::ole {

bool AccessStrings(NkSafeArray* array, NkBstr*& data) {
    void* elements = nullptr;
    if (FAILED(SafeArrayAccessData(array, &elements))) {
        return false;
    }
    data = static_cast<NkBstr*>(elements);
    return true;
}

void UnaccessStrings(NkSafeArray* array) {
    SafeArrayUnaccessData(array);
}

std::size_t ElementCount(const NkSafeArray* array) {
    // The oleaut32 functions take the array as non-const although they only read the bounds.
    auto* readable = const_cast<NkSafeArray*>(array);
    LONG lower = 0;
    LONG upper = 0;
    if (FAILED(SafeArrayGetLBound(readable, 1, &lower)) ||
        FAILED(SafeArrayGetUBound(readable, 1, &upper)) || upper < lower) {
        return 0;
    }
    return static_cast<std::size_t>(static_cast<long long>(upper) - lower + 1);
}

std::size_t StringByteLength(NkBstr string) {
    return SysStringByteLen(string);
}

} // namespace nkcom::ole
