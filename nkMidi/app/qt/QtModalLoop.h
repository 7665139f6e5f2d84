// The main window's modal loop on Qt: Qt's event loop, which also runs the nkMessaging loop
// through the MessageLoopBridge.
#pragma once

#include "app/ModalLoop.h"

#include <QEventLoop>

namespace nkmidi {

class QtModalLoop : public ModalLoop {
public:
    void Run() override;
    // Exit and Restart: nobody is asked any more, so a dialog, message box or menu that waits
    // on top of the main window ends too, without an answer.
    void End() override;

private:
    QEventLoop loop_;
    bool ended_ = false;
};

} // namespace nkmidi
