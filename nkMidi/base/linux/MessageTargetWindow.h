// The main window's message target on Linux: a MessageWindow that can also post to the other
// windows of the program.
#pragma once

#include "base/MessageTarget.h"
#include "base/linux/MessageWindow.h"

namespace nkmidi {

class MessageTargetWindow : public MessageTarget {
public:
    explicit MessageTargetWindow(MessageWindow::Handler handler) : window_(std::move(handler)) {}

    WindowHandle Handle() const override { return window_.Handle(); }
    bool PostTo(WindowHandle window, unsigned message, std::uintptr_t wParam,
                std::intptr_t lParam) override {
        return nkmsg::PostMessage(ToNativeHandle<NkWindow*>(window), message, wParam, lParam);
    }
    bool IsWindow(WindowHandle window) const override {
        return nkmsg::IsTarget(ToNativeHandle<NkWindow*>(window));
    }
    bool Post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) noexcept override {
        return window_.Post(message, wParam, lParam);
    }
    bool SetTimer(unsigned id, unsigned milliseconds) override {
        return window_.SetTimer(id, milliseconds);
    }
    void KillTimer(unsigned id) override { window_.KillTimer(id); }

private:
    MessageWindow window_;
};

} // namespace nkmidi
