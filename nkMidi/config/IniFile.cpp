#include "config/IniFile.h"

#include "config/IniDocument.h"
#include "config/TextFile.h"

namespace nkmidi {

namespace {

// Applies a change to the file's current text and writes the result. A file that exists but
// cannot be read is left alone rather than replaced by the change alone.
template <typename Change> bool ChangeFile(const std::string& path, Change change) {
    const FileReadResult current = ReadTextFile(path);
    if (current.status == FileReadStatus::Failed) {
        return false;
    }
    IniDocument document = IniDocument::Parse(current.content);
    change(document);
    return ReplaceTextFile(path, document.ToText());
}

} // namespace

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    const auto value = IniDocument::Parse(ReadTextFile(path_).content).Read(section, key);
    std::string result = value ? *value : std::string(defaultValue);
    if (result.size() > kIniValueCapacity) {
        result.resize(kIniValueCapacity);
    }
    return result;
}

std::vector<std::pair<std::string, std::string>>
IniFile::ReadSection(std::string_view section) const {
    return IniDocument::Parse(ReadTextFile(path_).content).ReadSection(section);
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    return ChangeFile(path_, [&](IniDocument& document) { document.Write(section, key, value); });
}

bool IniFile::DeleteSection(std::string_view section) {
    return ChangeFile(path_, [&](IniDocument& document) { document.DeleteSection(section); });
}

} // namespace nkmidi
