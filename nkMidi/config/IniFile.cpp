#include "config/IniFile.h"

#include "config/IniDocument.h"
#include "config/ProgramText.h"
#include "config/SaveFailureNotice.h"
#include "config/TextFile.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

namespace nkmidi {

namespace {

constexpr std::string_view kReadOnlyReason = "the file is read-only";

std::int64_t NowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A file changed within the last two seconds may change again without a new stamp, since file
// times advance in steps of the system's clock tick (two seconds on some file systems); its
// stamp alone does not prove that the bytes are the same.
bool StampIsSettled(const FileStamp& stamp) {
    constexpr std::int64_t settleNs = 2'000'000'000;
    const std::int64_t latest = std::max(stamp.ModifiedNs, stamp.ChangedNs);
    return latest < NowNanoseconds() - settleNs;
}

// The program's names and values as the document holds them, and back: a Unicode file's text
// is held in UTF-8, a plain file's bytes as they are.
std::string InDocument(const IniDocument& document, std::string_view text) {
    return document.Encoding() == FileTextEncoding::Plain ? std::string(text)
                                                          : Utf8OfProgramText(text);
}

std::string FromDocument(const IniDocument& document, std::string_view text) {
    return document.Encoding() == FileTextEncoding::Plain ? std::string(text)
                                                          : ProgramTextOfUtf8(text);
}

} // namespace

// Why a file that cannot be read is not written, with the reason it cannot be read.
void IniFile::ReportUnreadable() {
    ReportFailure("the file cannot be read (" + readProblem_ + "), so it is left as it is");
}

void IniFile::ReportFailure(std::string_view reason) {
    if (notice_ == nullptr) {
        return;
    }
    if (asked_) {
        notice_->ReportAsked(asked_, path_, reason);
    } else {
        notice_->Report(path_, reason);
    }
}

// The text written is the one of the document in memory, so it needs no parsing when read.
bool IniFile::Save(IniDocument document) {
    std::string text = document.ToFileBytes();
    if (text.size() > kTextFileSizeLimit) {
        ReportFailure("the settings would make it larger than 16 MiB, more than nkMidi reads, "
                      "so it is left as it is");
        return false;
    }
    const FileWriteResult result = SaveTextFile(path_, text);
    if (result.status == FileWriteStatus::ReadOnly) {
        ReportFailure(kReadOnlyReason);
    } else if (result.status == FileWriteStatus::FolderNotWritable) {
        ReportFailure("its folder " + std::filesystem::path(path_).parent_path().string() +
                      " cannot be written (" + std::generic_category().message(result.error) + ")");
    } else if (result.status == FileWriteStatus::Failed) {
        // What became of the file, which is what the user needs to know next.
        const std::string what = result.partlyWritten ? "; the file was written only in part"
                                 : result.existed     ? "; the file is left as it was"
                                                      : "";
        ReportFailure(std::generic_category().message(result.error) + what);
    } else {
        parsed_ = ParsedVersion{result.stamp, false, std::move(text), std::move(document)};
        ++documentVersion_;
    }
    return result.Written();
}

const IniDocument* IniFile::CurrentDocument() const {
    if (pending_) {
        return &*pending_;
    }
    return ParsedDocument();
}

// Parses the file only when its text differs from the one parsed last: a file whose stamp was
// settled when it was read and is the same now is not read again; any other file is read and
// its bytes compared. A file that exists but cannot be read gives nothing, so that it is left
// alone rather than replaced by a change alone.
const IniDocument* IniFile::ParsedDocument() const {
    if (parsed_ && parsed_->Stamp && parsed_->Settled) {
        const std::optional<FileStamp> stamp = StampOfFile(path_);
        if (stamp && *stamp == *parsed_->Stamp) {
            return &parsed_->Document;
        }
    }
    FileReadResult current = ReadTextFile(path_);
    if (current.status == FileReadStatus::Failed) {
        readProblem_ = current.problem;
        return nullptr;
    }
    std::optional<FileStamp> stamp;
    if (current.status == FileReadStatus::Read) {
        stamp = current.stamp;
    }
    const bool settled = stamp && StampIsSettled(*stamp);
    if (parsed_ && parsed_->Text == current.content) {
        parsed_->Stamp = stamp;
        parsed_->Settled = settled;
    } else {
        ++textsParsed_;
        ++documentVersion_;
        IniDocument document = IniDocument::ParseFile(current.content);
        parsed_ = ParsedVersion{stamp, settled, std::move(current.content), std::move(document)};
    }
    return &parsed_->Document;
}

std::uint64_t IniFile::ContentVersion() const {
    // 0 stands for a file that cannot be read, whose reads give only defaults.
    return CurrentDocument() != nullptr ? documentVersion_ : 0;
}

std::optional<std::string> IniFile::ReadProblem() const {
    if (pending_ || ParsedDocument() != nullptr) {
        return std::nullopt;
    }
    return readProblem_;
}

template <typename Change> bool IniFile::ChangeFile(Change change) {
    if (pending_) {
        change(*pending_);
        ++documentVersion_;
        return true;
    }
    if (pendingUnreadable_) {
        return false; // told once, when the changes are committed
    }
    const IniDocument* current = CurrentDocument();
    if (current == nullptr) {
        ReportUnreadable();
        return false;
    }
    IniDocument document = *current;
    change(document);
    return Save(std::move(document));
}

void IniFile::BeginChanges(AskedSaveText asked) {
    if (changeDepth_++ > 0) {
        return;
    }
    asked_ = std::move(asked);
    if (const IniDocument* current = CurrentDocument()) {
        pending_ = *current;
    } else {
        pendingUnreadable_ = true;
    }
}

bool IniFile::CommitChanges() {
    if (changeDepth_ == 0) {
        return false;
    }
    if (--changeDepth_ > 0) {
        return true;
    }
    bool saved = false;
    if (pendingUnreadable_) {
        pendingUnreadable_ = false;
        ReportUnreadable();
    } else if (pending_) {
        IniDocument document = std::move(*pending_);
        pending_.reset();
        ++documentVersion_; // reads see the file again, written or not
        saved = Save(std::move(document));
    }
    asked_ = nullptr;
    return saved;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    const IniDocument* document = CurrentDocument();
    const auto value = document != nullptr ? document->Read(InDocument(*document, section),
                                                            InDocument(*document, key))
                                           : std::nullopt;
    std::string result = value ? FromDocument(*document, *value) : std::string(defaultValue);
    if (result.size() > kIniValueCapacity) {
        result.resize(kIniValueCapacity);
    }
    return result;
}

std::vector<std::pair<std::string, std::string>>
IniFile::ReadSection(std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> entries;
    if (const IniDocument* document = CurrentDocument()) {
        entries = document->ReadSection(InDocument(*document, section));
        if (document->Encoding() != FileTextEncoding::Plain) {
            for (auto& [key, value] : entries) {
                key = FromDocument(*document, key);
                value = FromDocument(*document, value);
            }
        }
    }
    return entries;
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    return ChangeFile([&](IniDocument& document) {
        document.Write(InDocument(document, section), InDocument(document, key),
                       InDocument(document, value));
    });
}

bool IniFile::DeleteSection(std::string_view section) {
    return ChangeFile(
        [&](IniDocument& document) { document.DeleteSection(InDocument(document, section)); });
}

} // namespace nkmidi
