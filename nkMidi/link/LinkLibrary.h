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
};

} // namespace nkmidi
