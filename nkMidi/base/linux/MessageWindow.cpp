/*
 * Wraps one target of the messaging layer, which lives exactly as long as the object, and passes
 * the target's messages to the handler function given at construction.
 */
#include "base/linux/MessageWindow.h"

namespace nkmidi {

MessageWindow::MessageWindow(Handler handler)
    : handler_(std::move(handler)), target_(nkmsg::CreateTarget(*this)) {}

MessageWindow::~MessageWindow() {
    nkmsg::DestroyTarget(target_);
}

bool MessageWindow::Post(unsigned message, nkmsg::WParam wParam, nkmsg::LParam lParam) const {
    return nkmsg::PostMessage(target_, message, wParam, lParam);
}

bool MessageWindow::SetTimer(unsigned id, unsigned milliseconds) {
    return nkmsg::SetTimer(target_, id, milliseconds, nkmsg::TimerMode::Repeating);
}

void MessageWindow::KillTimer(unsigned id) {
    nkmsg::KillTimer(target_, id);
}

nkmsg::LResult MessageWindow::HandleMessage(NkWindow*, unsigned message, nkmsg::WParam wParam,
                                            nkmsg::LParam lParam) {
    // Calling an empty std::function would throw, so without a handler each message is answered
    // with 0.
    return handler_ ? handler_(message, wParam, lParam) : 0;
}

} // namespace nkmidi
