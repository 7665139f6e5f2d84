// Whole-file reads and writes of the configuration files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace nkmidi {

// Far above any real configuration file; a file beyond it is refused rather than read, so that
// a device node or a runaway file cannot fill the memory. A save that would make a file larger
// is refused as well, so that every file the program writes is one it reads.
inline constexpr std::size_t kTextFileSizeLimit = std::size_t{16} << 20;
// Why a file beyond the limit is not read.
inline constexpr const char* kTextFileTooLarge = "it is larger than 16 MiB";

enum class FileReadStatus { Read, Missing, Failed };

// What identifies one version of a file: a file replaced, rewritten in place or touched gets
// another stamp. The change time cannot be set back by a program, so it catches a rewrite
// whose modification time was restored.
struct FileStamp {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::uint64_t Size = 0;
    std::int64_t ModifiedNs = 0;
    std::int64_t ChangedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

struct FileReadResult {
    FileReadStatus status = FileReadStatus::Missing;
    std::string content; // the file's bytes when status is Read
    std::string problem; // why it could not be read, in words, when status is Failed
    FileStamp stamp;     // the version that was read, when status is Read
};

// The file's bytes. Only a regular file of at most kTextFileSizeLimit bytes is read, and the
// open never waits (a named pipe or a device at the path is refused, not opened for reading).
// Missing means there is no such file; Failed means it exists (or may exist) but could not be
// read, so that a writer must not replace it with its own idea of it.
FileReadResult ReadTextFile(const std::string& path);

// The stamp of the file now, following links; nothing when it cannot be looked at.
std::optional<FileStamp> StampOfFile(const std::string& path);

// FolderNotWritable: a file that does not exist yet cannot be made, as its folder refuses it.
enum class FileWriteStatus { Written, ReadOnly, FolderNotWritable, Failed };

struct FileWriteResult {
    FileWriteStatus status = FileWriteStatus::Written;
    int error = 0;        // the system's error number when Failed or FolderNotWritable
    FileStamp stamp;      // the file as written
    bool existed = false; // the file was there before the save
    // A save in place that failed after it began to overwrite the old text: the file may hold
    // a part of each. Every other failure leaves an existing file as it was.
    bool partlyWritten = false;

    bool Written() const { return status == FileWriteStatus::Written; }
};

// Saves the content as the file's text. Where the result cannot differ from writing the file
// in place (see SaveWay.h), the text goes to a temporary file in the same folder, which then
// takes the file's place, so that a reader sees either the old or the new content, never a
// part of it; the temporary file has no name until it is complete, so a process killed while
// saving leaves nothing behind (where the file system cannot do that, a named temporary file
// is used). Everywhere else (a folder the user may not write, a file of another owner or of a
// group the user is not in, more than one link, access lists) the file is written in place, as
// the private-profile functions do. A file reached through a symbolic link is saved at the
// link's target. A file that its owner made read-only (no write permission at all, or none
// for this user) is kept as it is: ReadOnly. A save in place takes the space the new text needs
// before it overwrites anything, so that a full disk leaves the file as it was.
FileWriteResult SaveTextFile(const std::string& path, const std::string& content);

} // namespace nkmidi
