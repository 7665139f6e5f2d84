#include "command/LogFiles.h"

#include "base/SystemErrorText.h"
#include "config/linux/FileDescriptor.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nkmidi {

namespace {

class PosixLogFiles : public LogFiles {
public:
    LogFileProblem CreateFolders(const std::string& folder) override {
        for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
            const std::string part = folder.substr(0, slash);
            if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
                return SystemErrorText(part, errno);
            }
            if (slash == std::string::npos) {
                break;
            }
        }
        struct stat status {};
        if (::stat(folder.c_str(), &status) != 0) {
            return SystemErrorText(folder, errno);
        }
        if (!S_ISDIR(status.st_mode)) {
            return SystemErrorText(folder, ENOTDIR);
        }
        return {};
    }

    std::uint64_t SizeOf(const std::string& path) override {
        struct stat status {};
        return ::stat(path.c_str(), &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
    }

    LogFileProblem Append(const std::string& path, std::string_view text) override {
        FileDescriptor file(
            ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600));
        if (file.Get() < 0) {
            return SystemErrorText(path, errno);
        }
        struct stat status {};
        if (::fstat(file.Get(), &status) != 0) {
            return SystemErrorText(path, errno);
        }
        std::size_t written = 0;
        while (written < text.size()) {
            const ssize_t n = ::write(file.Get(), text.data() + written, text.size() - written);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                const int error = n < 0 ? errno : ENOSPC;
                // A half line would run into the next start's first line.
                if (written > 0 && ::ftruncate(file.Get(), status.st_size) != 0) {
                    // The file keeps the part; the log stops either way.
                }
                return SystemErrorText(path, error);
            }
            written += static_cast<std::size_t>(n);
        }
        return {};
    }

    LogFileProblem Move(const std::string& from, const std::string& to) override {
        if (std::rename(from.c_str(), to.c_str()) != 0) {
            return SystemErrorText(to, errno);
        }
        return {};
    }
};

} // namespace

LogFiles& SystemLogFiles() {
    static PosixLogFiles files;
    return files;
}

} // namespace nkmidi
