// The message-box seam: a program with a user interface shows real boxes, everything else
// gets the text on standard error.
#include "Messaging.h"

#include <atomic>
#include <cstdio>

namespace nkmsg {

namespace {
std::atomic<MessageBoxService*> installedService{nullptr};
}

void SetMessageBoxService(MessageBoxService* service) {
    installedService.store(service, std::memory_order_release);
}

void ShowMessageBox(const char* text) {
    if (MessageBoxService* service = installedService.load(std::memory_order_acquire)) {
        service->ShowMessageBox(text);
        return;
    }
    std::fprintf(stderr, "%s\n", text != nullptr ? text : "");
    std::fflush(stderr);
}

} // namespace nkmsg
