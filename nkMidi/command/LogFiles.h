// The file operations of the event log: a folder made for the user alone, appends that leave no
// half line behind, and the move of a full file aside. An interface, so that a test can make
// any of them fail as a full disk or a refused folder would.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nkmidi {

// Empty when the operation succeeded; else why not, in words ("No space left on device").
using LogFileProblem = std::string;

class LogFiles {
public:
    virtual ~LogFiles() = default;
    // Makes the folder and every missing folder above it; new folders are the user's alone.
    virtual LogFileProblem CreateFolders(const std::string& folder) = 0;
    // The size of the file in bytes; 0 when there is none.
    virtual std::uint64_t SizeOf(const std::string& path) = 0;
    // Appends the text at the end of the file, which is made when missing. A write that fails
    // part of the way leaves the file at its length before.
    virtual LogFileProblem Append(const std::string& path, std::string_view text) = 0;
    // Gives the file the other name, in place of any file of that name.
    virtual LogFileProblem Move(const std::string& from, const std::string& to) = 0;
};

// The files of the system.
LogFiles& SystemLogFiles();

} // namespace nkmidi
