// The ini file on disk, read and written value by value. Every read sees the file as it is
// now and every write reaches it at once; the parsed text is reused only while the file is
// the same version (same inode, size and times, or the same bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/IniDocument.h"
#include "config/SaveFailureNotice.h"
#include "config/TextFile.h"

namespace nkmidi {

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
    // whether the file was saved. A file that exists but cannot be read, or that is
    // read-only, is never written.
    void SetSaveFailureNotice(SaveFailureNotice* notice) { notice_ = notice; }

    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool DeleteSection(std::string_view section);

    // Every key of the section with its value, in file order; empty when it is missing.
    std::vector<std::pair<std::string, std::string>> ReadSection(std::string_view section) const;

    // Why the file cannot be read, in words; nothing when it can be read or does not exist.
    std::optional<std::string> ReadProblem() const;

    // How often the file's text has been parsed; reads of an unchanged file parse nothing.
    std::size_t TextsParsed() const { return textsParsed_; }

    // A number that stays the same exactly while reads would see the same text: it changes
    // when the file changes on disk, when this object writes it or collects a change, and
    // when the file can no longer be read. What is derived from the file's values can be kept
    // until it changes.
    std::uint64_t ContentVersion() const;

    // Between these two, writes collect in memory and reads see them; the file is then
    // saved once, with the same text as writing each value on its own would give. A setting
    // of many values thus costs one save of the file, not one per value. Changes begun inside
    // others are saved with the outermost ones. With asked, the save is one the user asked for,
    // and its failure is told in those words every time (SaveFailureNotice).
    void BeginChanges(AskedSaveText asked = {});
    // True when the file was saved; an inner commit gives true, its save is still to come.
    bool CommitChanges();

private:
    // The text of one version of the file and its document.
    struct ParsedVersion {
        std::optional<FileStamp> Stamp; // nothing for a missing file
        bool Settled = false;           // the stamp was settled when the text was read
        std::string Text;
        IniDocument Document;
    };

    template <typename Change> bool ChangeFile(Change change);
    // The pending changes or the file's document now; null when the file cannot be read.
    const IniDocument* CurrentDocument() const;
    const IniDocument* ParsedDocument() const;
    // Saves the document's text as the file's and remembers it as the file's version.
    bool Save(IniDocument document);
    void ReportFailure(std::string_view reason);
    void ReportUnreadable();

    std::string path_;
    SaveFailureNotice* notice_ = nullptr;
    std::optional<IniDocument> pending_;
    bool pendingUnreadable_ = false;
    int changeDepth_ = 0;
    AskedSaveText asked_; // set while the changes of a save the user asked for collect
    mutable std::optional<ParsedVersion> parsed_;
    mutable std::string readProblem_;
    mutable std::size_t textsParsed_ = 0;
    // Advanced whenever the document that reads see is replaced by another.
    mutable std::uint64_t documentVersion_ = 1;
};

// Collects the writes made during its life into one save of the file, at its end or at Save.
class IniChanges {
public:
    explicit IniChanges(IniFile& file, AskedSaveText asked = {}) : file_(file) {
        file_.BeginChanges(std::move(asked));
    }
    ~IniChanges() { Save(); }
    IniChanges(const IniChanges&) = delete;
    IniChanges& operator=(const IniChanges&) = delete;

    // Saves the changes now (once); true when the file was saved.
    bool Save() {
        if (open_) {
            open_ = false;
            saved_ = file_.CommitChanges();
        }
        return saved_;
    }

private:
    IniFile& file_;
    bool open_ = true;
    bool saved_ = false;
};

} // namespace nkmidi
