/*
 * Watches the messaging loop's descriptor and dispatches its pending messages whenever Qt finds it
 * readable.
 */
#include "app/qt/MessageLoopBridge.h"

#include <Messaging.h>

namespace nkmidi {

MessageLoopBridge::MessageLoopBridge() : notifier_(nkmsg::LoopDescriptor(), QSocketNotifier::Read) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, this,
                     [] { nkmsg::DispatchPending(); });
}

} // namespace nkmidi
