#include "config/TextFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nkmidi {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool WriteAll(int fd, const std::string& content) {
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// The file that a write must replace: the target of a symbolic link rather than the link.
std::string ResolveLinks(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) {
        return resolved;
    }
    return path;
}

// A file nobody may write (mode 0444 and the like) stays read-only for root as well, as the
// read-only attribute does on other systems; otherwise the user's own write permission
// decides. Replacing the file only needs the folder's permission, so this is asked first.
bool IsReadOnly(const std::string& path, const struct stat& status) {
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        return true;
    }
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

FileWriteResult Failure(int error = errno) {
    return {FileWriteStatus::Failed, error};
}

} // namespace

FileReadResult ReadTextFile(const std::string& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        return {errno == ENOENT ? FileReadStatus::Missing : FileReadStatus::Failed, {}};
    }
    FileReadResult result{FileReadStatus::Read, {}};
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(file.Get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return {FileReadStatus::Failed, {}};
        }
        if (n == 0) {
            return result;
        }
        result.content.append(buffer, static_cast<std::size_t>(n));
    }
}

FileWriteResult ReplaceTextFile(const std::string& path, const std::string& content) {
    const std::string target = ResolveLinks(path);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && IsReadOnly(target, existing)) {
        return {FileWriteStatus::ReadOnly, 0};
    }
    std::string temporary = target + ".XXXXXX";
    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.Get() < 0) {
        return Failure();
    }
    const mode_t mode = exists ? (existing.st_mode & 07777) : static_cast<mode_t>(0644);
    const bool written = ::fchmod(file.Get(), mode) == 0 && WriteAll(file.Get(), content) &&
                         ::fsync(file.Get()) == 0;
    const int writeError = errno;
    if (!file.Close() || !written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        const FileWriteResult failure = Failure(written ? errno : writeError);
        ::unlink(temporary.c_str());
        return failure;
    }
    return {};
}

} // namespace nkmidi
