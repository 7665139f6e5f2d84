// Runs the nkMessaging loop of the user-interface thread inside Qt's event loop, so posted
// messages, timers and socket notifications are dispatched while Qt runs, modal dialogs and
// message boxes included.
#pragma once

#include <QObject>
#include <QSocketNotifier>

namespace nkmidi {

class MessageLoopBridge : public QObject {
public:
    MessageLoopBridge();

private:
    QSocketNotifier notifier_;
};

} // namespace nkmidi
