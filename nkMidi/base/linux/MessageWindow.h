// A window of the program on Linux: a message target of the nkMessaging layer with a handler
// and window timers.
#pragma once

#include "base/WindowHandle.h"
#include "base/WindowTimers.h"

#include <Messaging.h>

#include <functional>

namespace nkmidi {

class MessageWindow : public WindowTimers, private nkmsg::MessageHandler {
public:
    using Handler =
        std::function<nkmsg::LResult(unsigned message, nkmsg::WParam wParam, nkmsg::LParam lParam)>;

    explicit MessageWindow(Handler handler);
    ~MessageWindow() override;
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    // The window in the program's terms, and as the messaging layer names it.
    WindowHandle Handle() const { return ToWindowHandle(target_); }
    NkWindow* Target() const { return target_; }
    bool Post(unsigned message, nkmsg::WParam wParam = 0, nkmsg::LParam lParam = 0) const;

    bool SetTimer(unsigned id, unsigned milliseconds) override;
    void KillTimer(unsigned id) override;

private:
    nkmsg::LResult HandleMessage(NkWindow* target, unsigned message, nkmsg::WParam wParam,
                                 nkmsg::LParam lParam) override;

    Handler handler_;
    NkWindow* target_;
};

} // namespace nkmidi
