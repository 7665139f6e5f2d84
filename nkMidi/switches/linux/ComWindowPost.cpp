/*
 * Posts the message through nkmsg to the native window and hands back its result.
 */
#include "switches/ComWindow.h"

#include <Messaging.h>

namespace nkmidi {

bool PostComMessage(ComWindow window, unsigned message, std::uintptr_t wParam,
                    std::intptr_t lParam) {
    return nkmsg::PostMessage(ToNativeHandle<NkWindow*>(window), message, wParam, lParam);
}

} // namespace nkmidi
