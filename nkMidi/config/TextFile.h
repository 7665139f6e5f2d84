// Whole-file reads and replacing writes of the configuration files.
#pragma once

#include <string>

namespace nkmidi {

enum class FileReadStatus { Read, Missing, Failed };

struct FileReadResult {
    FileReadStatus status = FileReadStatus::Missing;
    std::string content; // the file's bytes when status is Read
};

// The file's bytes. Missing means there is no such file; Failed means it exists (or may
// exist) but could not be read, so that a writer must not replace it with its own idea of it.
FileReadResult ReadTextFile(const std::string& path);

enum class FileWriteStatus { Written, ReadOnly, Failed };

struct FileWriteResult {
    FileWriteStatus status = FileWriteStatus::Written;
    int error = 0; // the system's error number when Failed

    bool Written() const { return status == FileWriteStatus::Written; }
};

// Replaces the file's content so that a reader sees either the old or the new content, never
// a part of it: the text goes to a temporary file in the same folder, which then takes the
// file's place. A file reached through a symbolic link is replaced at the link's target, and
// an existing file keeps its permissions. A file that its owner made read-only (no write
// permission at all, or none for this user) is kept as it is: ReadOnly.
FileWriteResult ReplaceTextFile(const std::string& path, const std::string& content);

} // namespace nkmidi
