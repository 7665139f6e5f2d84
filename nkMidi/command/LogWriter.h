// The event log's file: whole lines appended, a full file moved aside to ".1" (one old file is
// kept), and a log that stops for good, with its reason, when the disk or the folder fails.
#pragma once

#include "command/LogFiles.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace nkmidi {

class LogWriter {
public:
    static constexpr std::uint64_t kRotationSize = std::uint64_t{1} << 20;

    // The folder of the file is made at the first write.
    LogWriter(std::string path, LogFiles& files, std::uint64_t rotationSize = kRotationSize)
        : path_(std::move(path)), files_(files), rotationSize_(rotationSize) {}

    const std::string& Path() const { return path_; }
    std::string OldPath() const { return path_ + ".1"; }

    // Appends the lines (each ended by a line break). A file that would grow past the rotation
    // size is first moved to OldPath, so each file holds whole lines and at most that size
    // (unless one write alone is larger). False once the log has stopped, now or before.
    bool Write(std::string_view lines);

    bool Stopped() const { return !problem_.empty(); }
    // Why the log stopped: the file or folder and the system's reason.
    const std::string& Problem() const { return problem_; }

private:
    std::string path_;
    LogFiles& files_;
    std::uint64_t rotationSize_;
    bool folderMade_ = false;
    std::string problem_;
};

} // namespace nkmidi
