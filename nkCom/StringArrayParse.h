#pragma once

#include "include/nkCom.h"

namespace nkcom {

// Parses text and copies each field into the matching pre-sized string of the array, cut to
// the string's byte length. Returns the number of fields, also when no array can be filled.
int ParseIntoStringArray(NkSafeArray** array, char* text);

} // namespace nkcom
