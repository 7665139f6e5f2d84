#include "config/TextFile.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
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

FileWriteResult Failure(DWORD error = GetLastError()) {
    return {FileWriteStatus::Failed, ErrorNumberOf(error)};
}

} // namespace

FileReadResult ReadTextFile(const std::string& path) {
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) {
        const DWORD error = GetLastError();
        const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return {missing ? FileReadStatus::Missing : FileReadStatus::Failed, {}};
    }
    FileReadResult result{FileReadStatus::Read, {}};
    char buffer[65536];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(file.Get(), buffer, sizeof buffer, &n, nullptr)) {
            return {FileReadStatus::Failed, {}};
        }
        if (n == 0) {
            return result;
        }
        result.content.append(buffer, n);
    }
}

FileWriteResult ReplaceTextFile(const std::string& path, const std::string& content) {
    // A file with the read-only attribute is kept as its owner made it.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return {FileWriteStatus::ReadOnly, 0};
    }
    std::string temporary;
    if (!MakeTemporaryName(path, temporary)) {
        return Failure(ERROR_ALREADY_EXISTS);
    }
    FileHandle file(CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) {
        return Failure();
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
    return {};
}

} // namespace nkmidi
