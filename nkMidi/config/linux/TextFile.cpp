#include "config/TextFile.h"

#include "base/SystemErrorText.h"
#include "config/SaveWay.h"
#include "config/linux/FileDescriptor.h"
#include "config/linux/FileSystemCalls.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace nkmidi {

namespace {

std::int64_t Nanoseconds(const struct timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

FileStamp StampOf(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::uint64_t>(status.st_size), Nanoseconds(status.st_mtim),
            Nanoseconds(status.st_ctim)};
}

// Writes the content from its byte from on, at the same place in the file, whatever the
// descriptor's position.
bool WriteAll(int fd, const std::string& content, std::size_t from = 0,
              const FileSystemCalls& calls = SystemFileCalls()) {
    std::size_t written = from;
    while (written < content.size()) {
        const ssize_t n = calls.Pwrite(fd, content.data() + written, content.size() - written,
                                       static_cast<off_t>(written));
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

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Who the replacement must belong to and how it may be used: the existing file's owner,
// group and mode, or the defaults of a new file.
struct Ownership {
    mode_t Mode = 0644;
    std::optional<std::pair<uid_t, gid_t>> Owner;
};

Ownership OwnershipOf(const struct stat& existing) {
    return {static_cast<mode_t>(existing.st_mode & 07777),
            std::make_pair(existing.st_uid, existing.st_gid)};
}

// Gives the temporary file its owner (as far as the process may: a user can give a file only
// to himself), then its mode, which a change of owner may have cut, then the content.
bool FillTemporary(int fd, const std::string& content, const Ownership& ownership) {
    if (ownership.Owner) {
        struct stat own {};
        if (::fstat(fd, &own) == 0 &&
            (own.st_uid != ownership.Owner->first || own.st_gid != ownership.Owner->second)) {
            [[maybe_unused]] const int ignored =
                ::fchown(fd, ownership.Owner->first, ownership.Owner->second);
        }
    }
    return ::fchmod(fd, ownership.Mode) == 0 && WriteAll(fd, content) && ::fsync(fd) == 0;
}

// A name next to the target for the moment between giving the finished file a name and
// moving it into place; taken only if nothing of that name exists.
bool LinkUnderFreeName(int fd, const std::string& target, std::string& name) {
    const std::string source = "/proc/self/fd/" + std::to_string(fd);
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    unsigned long long seed = static_cast<unsigned long long>(Nanoseconds(now)) ^
                              (static_cast<unsigned long long>(::getpid()) << 32);
    for (int attempt = 0; attempt < 100; ++attempt) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        name = target + ".nk" + std::to_string((seed >> 33) % 1000000000ULL);
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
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

FileWriteResult Failure(int error) {
    return {FileWriteStatus::Failed, error, {}};
}

// The failure of the step that just failed, once the temporary file it leaves is removed.
FileWriteResult FailureRemoving(const std::string& temporary) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return Failure(error);
}

// Moves the named temporary file into the target's place, or removes it. The stamp is taken
// after the move, which changes the file's change time.
FileWriteResult MoveIntoPlace(int fd, const std::string& temporary, const std::string& target) {
    struct stat written {};
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        return FailureRemoving(temporary);
    }
    if (::fstat(fd, &written) != 0) {
        return {};
    }
    return {FileWriteStatus::Written, 0, StampOf(written)};
}

// The unnamed way: the file gets a name only once it is complete and synced.
std::optional<FileWriteResult> ReplaceThroughUnnamedFile(const std::string& target,
                                                         const std::string& content,
                                                         const Ownership& ownership) {
    FileDescriptor file(::open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (file.Get() < 0) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
            return std::nullopt; // this file system has no unnamed files
        }
        return Failure(errno);
    }
    if (!FillTemporary(file.Get(), content, ownership)) {
        return Failure(errno);
    }
    std::string temporary;
    if (!LinkUnderFreeName(file.Get(), target, temporary)) {
        if (errno == ENOENT) {
            return std::nullopt; // no /proc to name the file through
        }
        return Failure(errno);
    }
    return MoveIntoPlace(file.Get(), temporary, target);
}

FileWriteResult ReplaceThroughNamedFile(const std::string& target, const std::string& content,
                                        const Ownership& ownership) {
    std::string temporary = target + ".XXXXXX";
    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.Get() < 0) {
        return Failure(errno);
    }
    if (!FillTemporary(file.Get(), content, ownership)) {
        return FailureRemoving(temporary);
    }
    return MoveIntoPlace(file.Get(), temporary, target);
}

Saver CurrentSaver() {
    Saver saver{static_cast<std::uint32_t>(::geteuid()), {static_cast<std::uint32_t>(::getegid())}};
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> groups(static_cast<std::size_t>(count));
        const int got = ::getgroups(count, groups.data());
        for (int i = 0; i < got; ++i) {
            saver.Groups.push_back(static_cast<std::uint32_t>(groups[static_cast<std::size_t>(i)]));
        }
    }
    return saver;
}

SaveTarget SaveTargetOf(const std::string& target, const struct stat& existing) {
    SaveTarget facts;
    facts.Exists = true;
    facts.FolderWritable =
        ::faccessat(AT_FDCWD, FolderOf(target).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    facts.Owner = static_cast<std::uint32_t>(existing.st_uid);
    facts.Group = static_cast<std::uint32_t>(existing.st_gid);
    facts.Links = static_cast<std::uint64_t>(existing.st_nlink);
    // Access lists and security labels are extended attributes; a new file would have none of
    // the old one's. A file system without them answers ENOTSUP, which means there are none.
    facts.ExtraAttributes = ::listxattr(target.c_str(), nullptr, 0) > 0;
    return facts;
}

// Takes the space that the content needs beyond the file's old end before anything of the old
// text is overwritten. Where the file system reserves no space (ext2, FAT: fallocate is
// refused), the part of the content beyond the old end is written there and synced first; when
// the disk is full that fails, and the file is cut back to its old length, as it was.
bool ReserveSpace(int fd, const std::string& content, off_t oldSize, const FileSystemCalls& calls) {
    const auto newSize = static_cast<off_t>(content.size());
    if (newSize <= oldSize) {
        return true;
    }
    if (calls.Fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, newSize) == 0) {
        return true;
    }
    if (errno != EOPNOTSUPP && errno != ENOSYS) {
        return false;
    }
    if (WriteAll(fd, content, static_cast<std::size_t>(oldSize), calls) && calls.Fsync(fd) == 0) {
        return true;
    }
    const int error = errno;
    [[maybe_unused]] const int ignored = calls.Ftruncate(fd, oldSize);
    errno = error;
    return false;
}

// The private-profile way: the file keeps its name, links, owner, group, mode and attributes,
// and a reader may see a part of the new text while it is written.
FileWriteResult WriteInPlace(const std::string& target, const std::string& content,
                             const FileSystemCalls& calls) {
    FileDescriptor file(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.Get() < 0) {
        return Failure(errno);
    }
    struct stat written {};
    if (::fstat(file.Get(), &written) != 0) {
        return Failure(errno);
    }
    if (!S_ISREG(written.st_mode)) {
        return Failure(EINVAL);
    }
    if (!ReserveSpace(file.Get(), content, written.st_size, calls)) {
        return Failure(errno);
    }
    if (!WriteAll(file.Get(), content, 0, calls) ||
        calls.Ftruncate(file.Get(), static_cast<off_t>(content.size())) != 0 ||
        calls.Fsync(file.Get()) != 0 || ::fstat(file.Get(), &written) != 0) {
        FileWriteResult failure = Failure(errno);
        failure.partlyWritten = true;
        return failure;
    }
    return {FileWriteStatus::Written, 0, StampOf(written)};
}

// Saves the content at the target, which is a file of the status existing, or none.
FileWriteResult SaveAt(const std::string& target, const std::string& content,
                       const struct stat* existing, const FileSystemCalls& calls) {
    if (existing != nullptr && IsReadOnly(target, *existing)) {
        return {FileWriteStatus::ReadOnly, 0, {}};
    }
    if (existing != nullptr &&
        ChooseSaveWay(SaveTargetOf(target, *existing), CurrentSaver()) == SaveWay::WriteInPlace) {
        return WriteInPlace(target, content, calls);
    }
    const Ownership ownership = existing != nullptr ? OwnershipOf(*existing) : Ownership{};
    std::optional<FileWriteResult> result = ReplaceThroughUnnamedFile(target, content, ownership);
    if (!result) {
        result = ReplaceThroughNamedFile(target, content, ownership);
    }
    if (existing == nullptr && result->status == FileWriteStatus::Failed &&
        (result->error == EACCES || result->error == EPERM || result->error == EROFS)) {
        result->status = FileWriteStatus::FolderNotWritable;
    }
    return *result;
}

} // namespace

FileReadResult ReadTextFile(const std::string& path) {
    // Non-blocking, so that a named pipe at the path cannot hold the program in open().
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.Get() < 0) {
        if (errno == ENOENT) {
            return {FileReadStatus::Missing, {}, {}, {}};
        }
        return {FileReadStatus::Failed, {}, SystemErrorText(errno), {}};
    }
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0) {
        return {FileReadStatus::Failed, {}, SystemErrorText(errno), {}};
    }
    if (S_ISDIR(status.st_mode)) {
        return {FileReadStatus::Failed, {}, "it is a folder", {}};
    }
    if (!S_ISREG(status.st_mode)) {
        return {FileReadStatus::Failed, {}, "it is not a regular file", {}};
    }
    if (static_cast<std::uint64_t>(status.st_size) > kTextFileSizeLimit) {
        return {FileReadStatus::Failed, {}, kTextFileTooLarge, {}};
    }
    FileReadResult result{FileReadStatus::Read, {}, {}, StampOf(status)};
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(file.Get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return {FileReadStatus::Failed, {}, SystemErrorText(errno), {}};
        }
        if (n == 0) {
            return result;
        }
        result.content.append(buffer, static_cast<std::size_t>(n));
        // A file that grows while it is read is held to the same limit.
        if (result.content.size() > kTextFileSizeLimit) {
            return {FileReadStatus::Failed, {}, kTextFileTooLarge, {}};
        }
    }
}

std::optional<FileStamp> StampOfFile(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return StampOf(status);
}

FileWriteResult SaveTextFile(const std::string& path, const std::string& content) {
    return SaveTextFile(path, content, SystemFileCalls());
}

FileWriteResult SaveTextFile(const std::string& path, const std::string& content,
                             const FileSystemCalls& calls) {
    const std::string target = ResolveLinks(path);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    FileWriteResult result = SaveAt(target, content, exists ? &existing : nullptr, calls);
    result.existed = exists;
    return result;
}

} // namespace nkmidi
