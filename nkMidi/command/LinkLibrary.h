// The link library's endpoint functions as the main window uses them.
#pragma once

#include "base/WindowHandle.h"

#include <string>

namespace nkmidi {

class LinkLibrary {
public:
    virtual ~LinkLibrary() = default;
    // Opens the endpoint; gives why its socket could not be opened, in words ("another program
    // holds it"), or empty when it is open. A socket that cannot be opened is not offered to the
    // library at all, whose own box would tell only a number.
    virtual std::string Init(WindowHandle window, unsigned message, const std::string& address,
                             unsigned port) = 0;
    virtual void Close() = 0;
    virtual void Send(const std::string& text) = 0;
    // Empty when a message to the address and port given to Init can leave this machine now;
    // otherwise why not ("Network is unreachable"). Nothing is sent to find out.
    virtual std::string RouteProblem() = 0;
};

} // namespace nkmidi
