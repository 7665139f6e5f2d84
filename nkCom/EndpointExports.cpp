// The exported endpoint functions. They run on the thread that owns the endpoint, the one whose
// message loop carries its notifications and timer; the library takes no locks.
#include "include/nkCom.h"

#include "CEtherNetwork.h"
#include "EndpointPlatform.h"

#include <cstdio>
#include <new>

namespace {

// The endpoint that NKCOM_init made and that NKCOM_send and NKCOM_close work on.
nkcom::CEtherNetwork* libraryEndpoint = nullptr;

void DestroyLibraryEndpoint() {
    nkcom::CEtherNetwork* endpoint = libraryEndpoint;
    libraryEndpoint = nullptr;
    delete endpoint;
}

void ShowOpenFailure(nkcom::EndpointPlatform& platform, int error) {
    char text[64];
    std::snprintf(text, sizeof text, "Error opening UDP socket\n#%d", error);
    platform.ShowMessageBox(text);
}

} // namespace

extern "C" {

NKCOM_API void NKCOM_CALL NKCOM_init(NkWindowHandle window, unsigned int message,
                                     const char* address, unsigned int port) {
    try {
        DestroyLibraryEndpoint();
        nkcom::EndpointPlatform& platform = nkcom::SystemEndpointPlatform();
        auto* endpoint = new nkcom::CEtherNetwork(platform);
        libraryEndpoint = endpoint;
        const int error = endpoint->OpenEndpoint(window, message, address, port);
        if (error != 0) {
            // Gone before the box is shown: a message loop that the box runs may deliver
            // nothing from it, and a program that reopens meanwhile keeps its new endpoint.
            DestroyLibraryEndpoint();
            ShowOpenFailure(platform, error);
        }
    } catch (...) {
        DestroyLibraryEndpoint();
    }
}

NKCOM_API void NKCOM_CALL NKCOM_close(void) {
    DestroyLibraryEndpoint();
}

NKCOM_API void NKCOM_CALL NKCOM_send(const char* text) {
    if (libraryEndpoint != nullptr && text != nullptr) {
        try {
            libraryEndpoint->SendText(text);
        } catch (...) {
            // The message is not sent, like any other failed send.
        }
    }
}

} // extern "C"
