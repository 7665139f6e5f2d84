// Posts to a message target of the nkMessaging layer: the main window as the MIDI callbacks
// reach it on Linux.
#pragma once

#include "base/MessagePoster.h"

#include <Messaging.h>

namespace nkmidi {

class NkWindowPoster final : public MessagePoster {
public:
    explicit NkWindowPoster(NkWindow* target) : target_(target) {}

    bool Post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) noexcept override {
        return nkmsg::PostMessage(target_, message, wParam, lParam);
    }

private:
    NkWindow* target_;
};

} // namespace nkmidi
