// The operating-system calls of the Linux serial service, reached through one table so that
// tests can make any of them fail as a real device does (EIO, ENXIO, ENODEV, EINTR, EBUSY).
#pragma once

#include <termios.h>

namespace nkmidi {

struct SerialSystemCalls {
    int (*Open)(const char* path, int flags);
    int (*Close)(int descriptor);
    // ioctl with a pointer argument (TIOCMGET, TIOCMBIS, TIOCMBIC) or none (TIOCEXCL).
    int (*Ioctl)(int descriptor, unsigned long request, void* argument);
    int (*Flock)(int descriptor, int operation);
    int (*GetAttributes)(int descriptor, termios* attributes);
    int (*SetAttributes)(int descriptor, int when, const termios* attributes);
};

// The calls of the system itself.
const SerialSystemCalls& SystemSerialCalls();

} // namespace nkmidi
