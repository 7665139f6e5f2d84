// The ini file on disk, read and written value by value. Nothing is cached: every read goes
// to the file and every write reaches it at once.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/IniDocument.h"

namespace nkmidi {

class SaveFailureNotice;
struct FileWriteResult;

// A value read is cut to this many bytes (a result area of 1023 bytes with its terminator).
inline constexpr std::size_t kIniValueCapacity = 1022;

class IniFile {
public:
    explicit IniFile(std::string path) : path_(std::move(path)) {}

    const std::string& Path() const { return path_; }

    // The value, or defaultValue when the file, the section or the key is missing.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;

    // Write failures go to the notice, when one is given, with their reason; the result says
    // whether the file was replaced. A file that exists but cannot be read, or that is
    // read-only, is never replaced.
    void SetSaveFailureNotice(SaveFailureNotice* notice) { notice_ = notice; }

    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool DeleteSection(std::string_view section);

    // Every key of the section with its value, in file order; empty when it is missing.
    std::vector<std::pair<std::string, std::string>> ReadSection(std::string_view section) const;

    // Why the file cannot be read, in words; nothing when it can be read or does not exist.
    std::optional<std::string> ReadProblem() const;

    // Between these two, writes collect in memory and reads see them; the file is then
    // replaced once, with the same text as writing each value on its own would give. A
    // setting of many values thus costs one safe replacement of the file, not one per value.
    void BeginChanges();
    bool CommitChanges();

private:
    template <typename Change> bool ChangeFile(Change change);
    std::optional<IniDocument> CurrentDocument() const;
    bool Replace(const std::string& text);
    void ReportFailure(std::string_view reason);
    void ReportUnreadable();

    std::string path_;
    SaveFailureNotice* notice_ = nullptr;
    std::optional<IniDocument> pending_;
    bool pendingUnreadable_ = false;
    mutable std::string readProblem_;
};

// Collects the writes made during its life into one replacement of the file.
class IniChanges {
public:
    explicit IniChanges(IniFile& file) : file_(file) { file_.BeginChanges(); }
    ~IniChanges() { file_.CommitChanges(); }
    IniChanges(const IniChanges&) = delete;
    IniChanges& operator=(const IniChanges&) = delete;

private:
    IniFile& file_;
};

} // namespace nkmidi
