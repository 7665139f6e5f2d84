#include "SocketNotificationWindow.h"

#include <windows.h>
#include <winsock2.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace nkcom::win {

namespace {

constexpr UINT SocketNotifyMessage = WM_USER + 1;
constexpr char WindowClassName[] = "nkComSocketNotify";

using HandlerList = std::vector<std::pair<SocketHandle, SocketNotificationHandler*>>;

struct ThreadNotifications {
    HWND window = nullptr;
    HandlerList handlers;
};

// The window and sockets of the calling thread: notifications are dispatched on the thread
// that owns the window, so the window procedure always sees its own thread's entry.
thread_local ThreadNotifications* threadNotifications = nullptr;

HINSTANCE LibraryModule() {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&LibraryModule), &module);
    return module;
}

HandlerList::iterator FindEntry(HandlerList& handlers, SocketHandle socket) {
    return std::find_if(handlers.begin(), handlers.end(),
                        [socket](const auto& entry) { return entry.first == socket; });
}

LRESULT CALLBACK NotificationWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != SocketNotifyMessage) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    // Write readiness needs no action: sends are made when the program asks for them. A read
    // notification is passed on whatever error it reports; the read itself tells the truth.
    if (WSAGETSELECTEVENT(lParam) == FD_READ && threadNotifications != nullptr) {
        HandlerList& handlers = threadNotifications->handlers;
        const auto entry = FindEntry(handlers, static_cast<SocketHandle>(wParam));
        if (entry != handlers.end()) {
            // The handler may close its socket and with it this window; nothing is touched
            // after the call.
            entry->second->OnReceive();
        }
    }
    return 0;
}

bool RegisterWindowClass() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = NotificationWindowProc;
    windowClass.hInstance = LibraryModule();
    windowClass.lpszClassName = WindowClassName;
    return RegisterClassA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

ThreadNotifications* ThreadWindow() {
    if (threadNotifications != nullptr) {
        return threadNotifications;
    }
    if (!RegisterWindowClass()) {
        return nullptr;
    }
    HWND window = CreateWindowExA(0, WindowClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  LibraryModule(), nullptr);
    if (window == nullptr) {
        return nullptr;
    }
    threadNotifications = new ThreadNotifications{window, {}};
    return threadNotifications;
}

void ReleaseThreadWindowIfUnused() {
    if (threadNotifications != nullptr && threadNotifications->handlers.empty()) {
        DestroyWindow(threadNotifications->window);
        delete threadNotifications;
        threadNotifications = nullptr;
    }
}

} // namespace

int RequestSocketNotifications(SocketHandle socket, SocketNotificationHandler& handler) {
    ThreadNotifications* thread = ThreadWindow();
    if (thread == nullptr) {
        return WSAENOBUFS;
    }
    if (WSAAsyncSelect(static_cast<SOCKET>(socket), thread->window, SocketNotifyMessage,
                       FD_READ | FD_WRITE) == SOCKET_ERROR) {
        const int error = WSAGetLastError();
        ReleaseThreadWindowIfUnused();
        return error;
    }
    thread->handlers.emplace_back(socket, &handler);
    return 0;
}

void CancelSocketNotifications(SocketHandle socket) {
    if (threadNotifications == nullptr) {
        return;
    }
    HandlerList& handlers = threadNotifications->handlers;
    const auto entry = FindEntry(handlers, socket);
    if (entry == handlers.end()) {
        return;
    }
    WSAAsyncSelect(static_cast<SOCKET>(socket), threadNotifications->window, 0, 0);
    handlers.erase(entry);
    ReleaseThreadWindowIfUnused();
}

void UnregisterNotificationWindowClass() {
    UnregisterClassA(WindowClassName, LibraryModule());
}

} // namespace nkcom::win
