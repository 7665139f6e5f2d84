// Start-up and unloading of nkCom.dll.
#include "EndpointPlatform.h"
#include "SocketNotificationWindow.h"

#include "include/nkCom.h"

// Windows Sockets 2 before the rest of the Windows headers, which would bring the old one.
#include <winsock2.h>

#include <windows.h>

namespace {

bool StartWindowsSockets() {
    WSADATA details;
    return WSAStartup(MAKEWORD(1, 1), &details) == 0;
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        DisableThreadLibraryCalls(instance);
        if (!StartWindowsSockets()) {
            // A program that imports the library then does not start.
            nkcom::SystemEndpointPlatform().ShowMessageBox("Socket Init failed.");
            return FALSE;
        }
        return TRUE;
    case DLL_PROCESS_DETACH:
        // At process exit the system reclaims everything. An unload by FreeLibrary has to
        // close the endpoint first: its thread timer and notification window would otherwise
        // call into code that is no longer mapped.
        if (reserved == nullptr) {
            NKCOM_close();
            nkcom::win::UnregisterNotificationWindowClass();
            WSACleanup();
        }
        return TRUE;
    default:
        return TRUE;
    }
}
