#include "command/LogWriter.h"

namespace nkmidi {

namespace {

std::string FolderOf(const std::string& path) {
    const auto separator = path.find_last_of("/\\");
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

} // namespace

bool LogWriter::Write(std::string_view lines) {
    if (Stopped()) {
        return false;
    }
    if (lines.empty()) {
        return true;
    }
    if (!folderMade_) {
        const std::string folder = FolderOf(path_);
        problem_ = folder.empty() ? LogFileProblem() : files_.CreateFolders(folder);
        if (Stopped()) {
            return false;
        }
        folderMade_ = true;
    }
    // Asked every time: another program may have moved or emptied the file since.
    const std::uint64_t size = files_.SizeOf(path_);
    if (size > 0 && size + lines.size() > rotationSize_) {
        problem_ = files_.Move(path_, OldPath());
        if (Stopped()) {
            return false;
        }
    }
    problem_ = files_.Append(path_, lines);
    return !Stopped();
}

} // namespace nkmidi
