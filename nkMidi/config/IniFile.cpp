#include "config/IniFile.h"

#include "config/IniDocument.h"
#include "config/SaveFailureNotice.h"
#include "config/TextFile.h"

#include <system_error>

namespace nkmidi {

namespace {

constexpr std::string_view kReadOnlyReason = "the file is read-only";

} // namespace

// Why a file that cannot be read is not replaced, with the reason it cannot be read.
void IniFile::ReportUnreadable() {
    ReportFailure("the file cannot be read (" + readProblem_ + "), so it is left as it is");
}

void IniFile::ReportFailure(std::string_view reason) {
    if (notice_ != nullptr) {
        notice_->Report(path_, reason);
    }
}

bool IniFile::Replace(const std::string& text) {
    const FileWriteResult result = ReplaceTextFile(path_, text);
    if (result.status == FileWriteStatus::ReadOnly) {
        ReportFailure(kReadOnlyReason);
    } else if (result.status == FileWriteStatus::Failed) {
        ReportFailure(std::generic_category().message(result.error));
    }
    return result.Written();
}

// The file's document: the pending changes, or the text on disk. Nothing when the file exists
// but cannot be read, so that it is left alone rather than replaced by a change alone.
std::optional<IniDocument> IniFile::CurrentDocument() const {
    if (pending_) {
        return pending_;
    }
    const FileReadResult current = ReadTextFile(path_);
    if (current.status == FileReadStatus::Failed) {
        readProblem_ = current.problem;
        return std::nullopt;
    }
    return IniDocument::Parse(current.content);
}

std::optional<std::string> IniFile::ReadProblem() const {
    if (pending_ || CurrentDocument()) {
        return std::nullopt;
    }
    return readProblem_;
}

template <typename Change> bool IniFile::ChangeFile(Change change) {
    if (pending_) {
        change(*pending_);
        return true;
    }
    std::optional<IniDocument> document = CurrentDocument();
    if (!document) {
        ReportUnreadable();
        return false;
    }
    change(*document);
    return Replace(document->ToText());
}

void IniFile::BeginChanges() {
    if (pending_ || pendingUnreadable_) {
        return;
    }
    pending_ = CurrentDocument();
    pendingUnreadable_ = !pending_;
}

bool IniFile::CommitChanges() {
    if (pendingUnreadable_) {
        pendingUnreadable_ = false;
        ReportUnreadable();
        return false;
    }
    if (!pending_) {
        return false;
    }
    const std::string text = pending_->ToText();
    pending_.reset();
    return Replace(text);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    const std::optional<IniDocument> document = CurrentDocument();
    const auto value = document ? document->Read(section, key) : std::nullopt;
    std::string result = value ? *value : std::string(defaultValue);
    if (result.size() > kIniValueCapacity) {
        result.resize(kIniValueCapacity);
    }
    return result;
}

std::vector<std::pair<std::string, std::string>>
IniFile::ReadSection(std::string_view section) const {
    const std::optional<IniDocument> document = CurrentDocument();
    return document ? document->ReadSection(section)
                    : std::vector<std::pair<std::string, std::string>>{};
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    return ChangeFile([&](IniDocument& document) { document.Write(section, key, value); });
}

bool IniFile::DeleteSection(std::string_view section) {
    return ChangeFile([&](IniDocument& document) { document.DeleteSection(section); });
}

} // namespace nkmidi
