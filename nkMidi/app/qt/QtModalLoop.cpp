/*
 * An End that comes before Run is remembered, because QEventLoop::exit does not stop a later exec.
 */
#include "app/qt/QtModalLoop.h"

#include "app/qt/WaitingDialogs.h"

namespace nkmidi {

void QtModalLoop::Run() {
    if (!ended_) {
        loop_.exec();
    }
}

void QtModalLoop::End() {
    ended_ = true;
    loop_.exit(0);
    EndWaitingDialogs();
}

} // namespace nkmidi
