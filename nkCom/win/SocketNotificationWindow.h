// Readiness notifications of sockets, delivered on the thread that asked for them through a
// hidden message-only window of that thread (Windows Sockets' WSAAsyncSelect).
#pragma once

#include "EndpointPlatform.h"

namespace nkcom::win {

// Asks for the read and write notifications of socket; read notifications call
// handler.OnReceive on the calling thread, from its message loop. Returns 0 or the socket
// error code.
int RequestSocketNotifications(SocketHandle socket, SocketNotificationHandler& handler);

// Ends the notifications of socket. The thread's window goes with its last socket; this may
// be called from within the socket's own OnReceive.
void CancelSocketNotifications(SocketHandle socket);

// Called when the library is unloaded, after every socket has been closed.
void UnregisterNotificationWindowClass();

} // namespace nkcom::win
