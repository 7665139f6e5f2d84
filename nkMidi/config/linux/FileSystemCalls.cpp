/*
 * Fills the table with the system's own functions, once, on first use.
 */
#include "config/linux/FileSystemCalls.h"

#include <fcntl.h>
#include <unistd.h>

namespace nkmidi {

const FileSystemCalls& SystemFileCalls() {
    static const FileSystemCalls calls{::fallocate, ::pwrite, ::ftruncate, ::fsync};
    return calls;
}

} // namespace nkmidi
