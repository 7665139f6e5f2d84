// The link library as the main window uses it: the exported endpoint functions.
#pragma once

#include "app/MainWindowServices.h"

namespace nkmidi {

class NkComLinkLibrary : public LinkLibrary {
public:
    void Init(NkWindowHandle window, unsigned message, const std::string& address,
              unsigned port) override {
        NKCOM_init(window, message, address.c_str(), port);
    }
    void Close() override { NKCOM_close(); }
    void Send(const std::string& text) override { NKCOM_send(text.c_str()); }
};

} // namespace nkmidi
