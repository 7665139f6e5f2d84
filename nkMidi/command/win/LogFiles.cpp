/*
 * Makes folders, measures files, appends to them and renames them through Win32 calls that take
 * byte strings. The object holds no state: Append opens and closes the file on each call, so a
 * file can be moved between two calls. Problems come back as text made with the path, empty on
 * success, while SizeOf answers 0 when it fails.
 */
#include "command/LogFiles.h"

#include "base/SystemErrorText.h"

#include <windows.h>

namespace nkmidi {

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

class Win32LogFiles : public LogFiles {
public:
    LogFileProblem CreateFolders(const std::string& folder) override {
        // The drive ("C:\") or the share ("\\server\share\") is never made.
        std::size_t start = 0;
        if (folder.size() >= 2 && folder[1] == ':') {
            // "C:\logs\midi" starts at 3, so "C:\logs" and then the whole path are made.
            start = 3;
        } else if (folder.size() >= 2 && IsSeparator(folder[0]) && IsSeparator(folder[1])) {
            // For "\\server\share\logs" the first search stops at 8 and the second at 14, the
            // separator after the share; a path that ends with the share's name gives npos, and
            // nothing is made.
            start = folder.find_first_of("\\/", 2);
            start =
                start == std::string::npos ? folder.size() : folder.find_first_of("\\/", start + 1);
        }
        for (std::size_t at = start; at != std::string::npos && at <= folder.size();) {
            const std::size_t end = folder.find_first_of("\\/", at);
            const std::string part = folder.substr(0, end);
            // The size test skips a part that is no more than the share.
            if (part.size() > start && CreateDirectoryA(part.c_str(), nullptr) == 0 &&
                GetLastError() != ERROR_ALREADY_EXISTS) {
                return SystemErrorText(part, GetLastError());
            }
            at = end == std::string::npos ? end : end + 1;
        }
        // ERROR_ALREADY_EXISTS is also the answer when a file has the name, so the result must be
        // checked to be a folder.
        const DWORD attributes = GetFileAttributesA(folder.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            return SystemErrorText(folder, GetLastError());
        }
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            return SystemErrorText(folder, ERROR_DIRECTORY);
        }
        return {};
    }

    std::uint64_t SizeOf(const std::string& path) override {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) == 0) {
            return 0;
        }
        return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }

    LogFileProblem Append(const std::string& path, std::string_view text) override {
        const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            return SystemErrorText(path, GetLastError());
        }
        // Keeps the old length: when 30 of 50 bytes went into a file of 100 before a failure, it
        // is cut back to 100.
        LARGE_INTEGER before{};
        LogFileProblem problem;
        if (SetFilePointerEx(file, LARGE_INTEGER{}, &before, FILE_END) == 0) {
            problem = SystemErrorText(path, GetLastError());
        }
        std::size_t written = 0;
        // No write is tried when the end was not found; the file is closed below either way.
        while (problem.empty() && written < text.size()) {
            DWORD n = 0;
            if (WriteFile(file, text.data() + written, static_cast<DWORD>(text.size() - written),
                          &n, nullptr) == 0 ||
                n == 0) {
                problem = SystemErrorText(path, n == 0 && GetLastError() == 0 ? ERROR_DISK_FULL
                                                                              : GetLastError());
                // A half line would run into the next start's first line.
                if (written > 0 && SetFilePointerEx(file, before, nullptr, FILE_BEGIN) != 0) {
                    SetEndOfFile(file);
                }
                break;
            }
            written += n;
        }
        CloseHandle(file);
        return problem;
    }

    LogFileProblem Move(const std::string& from, const std::string& to) override {
        if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) == 0) {
            return SystemErrorText(to, GetLastError());
        }
        return {};
    }
};

} // namespace

LogFiles& SystemLogFiles() {
    static Win32LogFiles files;
    return files;
}

} // namespace nkmidi
