// Access to the OLE Automation array of strings that a Visual Basic caller hands to
// NKCOM_parsevb. Windows uses the real SAFEARRAY and BSTR functions; elsewhere a stand-in with
// the same memory layout serves.
#pragma once

#include "include/nkCom.h"

#include <cstddef>

namespace nkcom::ole {

// Locks the array and gives its data; false when it cannot be locked.
bool AccessStrings(NkSafeArray* array, NkBstr*& data);
void UnaccessStrings(NkSafeArray* array);
// Number of elements of the array's first dimension.
std::size_t ElementCount(const NkSafeArray* array);
// Bytes the string holds, not counting its terminating zero characters.
std::size_t StringByteLength(NkBstr string);

} // namespace nkcom::ole
