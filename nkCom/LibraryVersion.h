// The four-part version of the nkCom library loaded in this process.
#pragma once

#include <string>

namespace nkcom {

// "2.0.8.0" for the library as built here; "unknown" when no nkCom is loaded or its file
// does not carry a version.
std::string QueryLibraryVersion();

} // namespace nkcom
