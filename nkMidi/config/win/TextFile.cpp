#include "config/TextFile.h"

#include "config/SaveWay.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace nkmidi {

namespace {

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE Get() const { return handle_; }
    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    bool Close() {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return handle == INVALID_HANDLE_VALUE || CloseHandle(handle) != 0;
    }

private:
    HANDLE handle_;
};

// The error number of the C library that tells the reason of a system error to the user.
int ErrorNumberOf(DWORD error) {
    switch (error) {
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EBUSY;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    default:
        return EIO;
    }
}

std::string ErrorText(DWORD error) {
    return std::strerror(ErrorNumberOf(error));
}

std::int64_t Nanoseconds(LARGE_INTEGER time) {
    return time.QuadPart * 100;
}

// The volume and file index name the file as device and inode do; the change time of the
// file's basic information catches a rewrite whose modification time was set back.
std::optional<FileStamp> StampOfHandle(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information{};
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandle(file, &information) ||
        !GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)) {
        return std::nullopt;
    }
    FileStamp stamp;
    stamp.Device = information.dwVolumeSerialNumber;
    stamp.Inode =
        (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    stamp.Size =
        (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    stamp.ModifiedNs = Nanoseconds(basic.LastWriteTime);
    stamp.ChangedNs = Nanoseconds(basic.ChangeTime);
    return stamp;
}

bool WriteAll(HANDLE file, const std::string& content) {
    std::size_t written = 0;
    while (written < content.size()) {
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(content.size() - written, 1u << 20));
        DWORD n = 0;
        if (!WriteFile(file, content.data() + written, chunk, &n, nullptr) || n == 0) {
            return false;
        }
        written += n;
    }
    return true;
}

// A name in the file's own folder that no other file holds, so that the final move stays on
// one volume and replaces the file in one step.
bool MakeTemporaryName(const std::string& target, std::string& temporary) {
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        temporary = target + ".tmp" + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(GetTickCount() + attempt);
        if (GetFileAttributesA(temporary.c_str()) == INVALID_FILE_ATTRIBUTES) {
            return true;
        }
    }
    return false;
}

FileWriteResult Failure(DWORD error) {
    return {FileWriteStatus::Failed, ErrorNumberOf(error), {}};
}

FileReadResult ReadFailure(std::string problem) {
    return {FileReadStatus::Failed, {}, std::move(problem), {}};
}

// Files here have no owner and group of the kind a new file would not get; their other
// names (hard links) and the attributes a new file would lack (hidden, system, compressed,
// encrypted) are what a replacement would change. The folder is asked by trying it.
SaveTarget SaveTargetOf(const std::string& path, DWORD attributes) {
    SaveTarget target;
    target.Exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!target.Exists) {
        return target;
    }
    constexpr DWORD kKeptOnlyInPlace = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                       FILE_ATTRIBUTE_COMPRESSED | FILE_ATTRIBUTE_ENCRYPTED;
    target.ExtraAttributes = (attributes & kKeptOnlyInPlace) != 0;
    FileHandle file(CreateFileA(path.c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (file.IsOpen() && GetFileInformationByHandle(file.Get(), &information)) {
        target.Links = information.nNumberOfLinks;
    }
    return target;
}

bool MoveTo(HANDLE file, LONGLONG position) {
    LARGE_INTEGER to{};
    to.QuadPart = position;
    return SetFilePointerEx(file, to, nullptr, FILE_BEGIN) != 0;
}

// Takes the space that the content needs beyond the file's old end before anything of the old
// text is overwritten: the file is made as long as the content first, which allocates it, so
// that a full disk stops the save with the file as it was (cut back to its old length).
bool ReserveSpace(HANDLE file, const std::string& content) {
    LARGE_INTEGER oldSize{};
    if (!GetFileSizeEx(file, &oldSize)) {
        return false;
    }
    const auto newSize = static_cast<LONGLONG>(content.size());
    if (newSize <= oldSize.QuadPart) {
        return true;
    }
    if (MoveTo(file, newSize) && SetEndOfFile(file)) {
        return MoveTo(file, 0);
    }
    const DWORD error = GetLastError();
    if (MoveTo(file, oldSize.QuadPart)) {
        SetEndOfFile(file);
    }
    SetLastError(error);
    return false;
}

// The private-profile way: the file keeps its names and attributes, and a reader may see a
// part of the new text while it is written.
FileWriteResult WriteInPlace(const std::string& path, const std::string& content) {
    FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) {
        return Failure(GetLastError());
    }
    if (!ReserveSpace(file.Get(), content)) {
        return Failure(GetLastError());
    }
    if (!WriteAll(file.Get(), content) || !SetEndOfFile(file.Get()) ||
        !FlushFileBuffers(file.Get())) {
        FileWriteResult failure = Failure(GetLastError());
        failure.partlyWritten = true;
        return failure;
    }
    return {FileWriteStatus::Written, 0, StampOfHandle(file.Get()).value_or(FileStamp{})};
}

} // namespace

FileReadResult ReadTextFile(const std::string& path) {
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            return {FileReadStatus::Missing, {}, {}, {}};
        }
        if (error == ERROR_ACCESS_DENIED &&
            (GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
            GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
            return ReadFailure("it is a folder");
        }
        return ReadFailure(ErrorText(error));
    }
    // Devices and pipes answer to a file name too; only a file on a disk is read.
    if (GetFileType(file.Get()) != FILE_TYPE_DISK) {
        return ReadFailure("it is not a regular file");
    }
    const std::optional<FileStamp> stamp = StampOfHandle(file.Get());
    if (stamp && stamp->Size > kTextFileSizeLimit) {
        return ReadFailure(kTextFileTooLarge);
    }
    FileReadResult result{FileReadStatus::Read, {}, {}, stamp.value_or(FileStamp{})};
    char buffer[65536];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(file.Get(), buffer, sizeof buffer, &n, nullptr)) {
            return ReadFailure(ErrorText(GetLastError()));
        }
        if (n == 0) {
            return result;
        }
        result.content.append(buffer, n);
        // A file that grows while it is read is held to the same limit.
        if (result.content.size() > kTextFileSizeLimit) {
            return ReadFailure(kTextFileTooLarge);
        }
    }
}

std::optional<FileStamp> StampOfFile(const std::string& path) {
    FileHandle file(CreateFileA(path.c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.IsOpen()) {
        return std::nullopt;
    }
    return StampOfHandle(file.Get());
}

namespace {

FileWriteResult SaveWithAttributes(const std::string& path, const std::string& content,
                                   DWORD attributes) {
    // A file with the read-only attribute is kept as its owner made it.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return {FileWriteStatus::ReadOnly, 0, {}};
    }
    SaveTarget target = SaveTargetOf(path, attributes);
    if (ChooseSaveWay(target, Saver{}) == SaveWay::WriteInPlace) {
        return WriteInPlace(path, content);
    }
    std::string temporary;
    if (!MakeTemporaryName(path, temporary)) {
        return Failure(ERROR_ALREADY_EXISTS);
    }
    FileHandle file(CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) {
        const DWORD error = GetLastError();
        // A folder that takes no new file: the file itself may still be writable.
        target.FolderWritable = false;
        if (error == ERROR_ACCESS_DENIED &&
            ChooseSaveWay(target, Saver{}) == SaveWay::WriteInPlace) {
            return WriteInPlace(path, content);
        }
        return Failure(error);
    }
    const bool written = WriteAll(file.Get(), content) && FlushFileBuffers(file.Get()) != 0;
    const DWORD writeError = GetLastError();
    // The new text is complete on disk before it takes the file's place, and the move replaces
    // the file in one step: a reader sees the old text or the new one, never a part.
    if (!file.Close() || !written ||
        !MoveFileExA(temporary.c_str(), path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const FileWriteResult failure = Failure(written ? GetLastError() : writeError);
        DeleteFileA(temporary.c_str());
        return failure;
    }
    return {FileWriteStatus::Written, 0, StampOfFile(path).value_or(FileStamp{})};
}

} // namespace

FileWriteResult SaveTextFile(const std::string& path, const std::string& content) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    FileWriteResult result = SaveWithAttributes(path, content, attributes);
    result.existed = attributes != INVALID_FILE_ATTRIBUTES;
    return result;
}

} // namespace nkmidi
