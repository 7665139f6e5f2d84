#include "SocketNotificationWindow.h"

// Windows Sockets 2 before the rest of the Windows headers, which would bring the old one.
#include <winsock2.h>

#include <windows.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace nkcom::win {

namespace {

constexpr UINT SocketNotifyMessage = WM_USER + 1;
constexpr char WindowClassName[] = "nkComSocketNotify";

using HandlerList = std::vector<std::pair<SocketHandle, SocketNotificationHandler*>>;

// One thread's notification window and the sockets that report to it.
struct ThreadNotifications {
    DWORD thread;
    HWND window;
    HandlerList handlers;
    ThreadNotifications* next;
};

// A plain pointer, not a thread-local or a container: the C++ runtime tears those down before
// the unloading library closes its endpoint, and this list is still needed then.
ThreadNotifications* threadList = nullptr;

HINSTANCE LibraryModule() {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&LibraryModule), &module);
    return module;
}

ThreadNotifications* FindThread(DWORD thread) {
    for (ThreadNotifications* entry = threadList; entry != nullptr; entry = entry->next) {
        if (entry->thread == thread) {
            return entry;
        }
    }
    return nullptr;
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
    auto* thread = reinterpret_cast<ThreadNotifications*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (WSAGETSELECTEVENT(lParam) == FD_READ && thread != nullptr) {
        const auto entry = FindEntry(thread->handlers, static_cast<SocketHandle>(wParam));
        if (entry != thread->handlers.end()) {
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

// The calling thread's entry, with its window made on first use.
ThreadNotifications* CurrentThreadWindow() {
    const DWORD thread = GetCurrentThreadId();
    if (ThreadNotifications* existing = FindThread(thread)) {
        return existing;
    }
    if (!RegisterWindowClass()) {
        return nullptr;
    }
    HWND window = CreateWindowExA(0, WindowClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  LibraryModule(), nullptr);
    if (window == nullptr) {
        return nullptr;
    }
    auto* entry = new ThreadNotifications{thread, window, {}, threadList};
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(entry));
    threadList = entry;
    return entry;
}

void ReleaseIfUnused(ThreadNotifications* thread) {
    if (!thread->handlers.empty()) {
        return;
    }
    ThreadNotifications** link = &threadList;
    while (*link != thread) {
        link = &(*link)->next;
    }
    *link = thread->next;
    DestroyWindow(thread->window);
    delete thread;
}

} // namespace

int RequestSocketNotifications(SocketHandle socket, SocketNotificationHandler& handler) {
    ThreadNotifications* thread = CurrentThreadWindow();
    if (thread == nullptr) {
        return WSAENOBUFS;
    }
    if (WSAAsyncSelect(static_cast<SOCKET>(socket), thread->window, SocketNotifyMessage,
                       FD_READ | FD_WRITE) == SOCKET_ERROR) {
        const int error = WSAGetLastError();
        ReleaseIfUnused(thread);
        return error;
    }
    thread->handlers.emplace_back(socket, &handler);
    return 0;
}

void CancelSocketNotifications(SocketHandle socket) {
    ThreadNotifications* thread = FindThread(GetCurrentThreadId());
    if (thread == nullptr) {
        return;
    }
    const auto entry = FindEntry(thread->handlers, socket);
    if (entry == thread->handlers.end()) {
        return;
    }
    WSAAsyncSelect(static_cast<SOCKET>(socket), thread->window, 0, 0);
    thread->handlers.erase(entry);
    ReleaseIfUnused(thread);
}

void UnregisterNotificationWindowClass() {
    UnregisterClassA(WindowClassName, LibraryModule());
}

} // namespace nkcom::win
