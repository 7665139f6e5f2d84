// The link library's endpoint functions as the main window uses them.
#pragma once

#include "base/WindowHandle.h"

#include <string>

namespace nkmidi {

class LinkLibrary {
public:
    virtual ~LinkLibrary() = default;
    virtual void Init(WindowHandle window, unsigned message, const std::string& address,
                      unsigned port) = 0;
    virtual void Close() = 0;
    virtual void Send(const std::string& text) = 0;
    // Empty when a message to the address and port given to Init can leave this machine now;
    // otherwise why not ("Network is unreachable"). Nothing is sent to find out.
    virtual std::string RouteProblem() = 0;
};

} // namespace nkmidi
