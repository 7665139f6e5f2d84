/*
 * Fills the table of serial calls with the system's own functions.
 */
#include "switches/linux/SerialSystemCalls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace nkmidi {

namespace {

// open and ioctl are variadic and do not fit the table's pointer types, hence the wrappers. No
// mode is passed, so flags must not ask for file creation.
int SystemOpen(const char* path, int flags) {
    return ::open(path, flags);
}

int SystemIoctl(int descriptor, unsigned long request, void* argument) {
    return ::ioctl(descriptor, request, argument);
}

} // namespace

const SerialSystemCalls& SystemSerialCalls() {
    static const SerialSystemCalls calls{SystemOpen, ::close,     SystemIoctl,
                                         ::flock,    ::tcgetattr, ::tcsetattr};
    return calls;
}

} // namespace nkmidi
