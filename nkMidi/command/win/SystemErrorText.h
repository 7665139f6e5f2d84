// The system's own text for an error code of Windows or Windows Sockets, without the final
// period and line end ("A socket operation was attempted to an unreachable network").
#pragma once

#include <string>

namespace nkmidi {

std::string SystemErrorText(unsigned long error);

} // namespace nkmidi
