// The system calls of an in-place save, reached through one table so that tests can make them
// fail as a file system does (fallocate refused on ext2 and FAT, a disk that fills up).
#pragma once

#include "config/TextFile.h"

#include <string>
#include <sys/types.h>

namespace nkmidi {

struct FileSystemCalls {
    int (*Fallocate)(int descriptor, int mode, off_t offset, off_t length);
    ssize_t (*Pwrite)(int descriptor, const void* bytes, size_t count, off_t offset);
    int (*Ftruncate)(int descriptor, off_t length);
    int (*Fsync)(int descriptor);
};

// The calls of the system itself.
const FileSystemCalls& SystemFileCalls();

// SaveTextFile with the calls given for writing in place.
FileWriteResult SaveTextFile(const std::string& path, const std::string& content,
                             const FileSystemCalls& calls);

} // namespace nkmidi
