// The system's own words for an error code, as the program tells them: an errno value on Linux
// ("No space left on device"), a code of Windows or Windows Sockets on Windows ("There is not
// enough space on the disk"), without a final period or line end.
#pragma once

#include <string>

namespace nkmidi {

std::string SystemErrorText(unsigned long error);

// What failed and why, "<what>: <the system's words>" ("/tmp/nkMidi-1000: Permission denied").
inline std::string SystemErrorText(const std::string& what, unsigned long error) {
    return what + ": " + SystemErrorText(error);
}

} // namespace nkmidi
