// Posts to a window of the nkMessaging layer, for the tests and benchmarks that give the MIDI
// services or the COM switches a window of their own to post to. The program posts through the
// main window's own message target.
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
