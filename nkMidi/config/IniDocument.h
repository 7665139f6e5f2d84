// An ini file's text as lines, with the private-profile rules that the configuration relies
// on. Lines the program does not know are kept unchanged through every write.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/FileTextEncoding.h"

namespace nkmidi {

// The line end of a new file on this platform.
#ifdef _WIN32
inline constexpr std::string_view kIniLineEnd = "\r\n";
#else
inline constexpr std::string_view kIniLineEnd = "\n";
#endif

class IniDocument {
public:
    // Splits text into lines; "\r\n", "\n" and a "\r" alone each end a line. Byte-order marks
    // at the start of the text (a file saved with its mark twice) are no part of its first
    // line, so that they hide no section; they are written back as they were.
    static IniDocument Parse(std::string_view text);

    // The lines joined again, each ended by the text's own line end: the first one it holds,
    // or kIniLineEnd when it holds none.
    std::string ToText() const;
    std::string_view LineEnd() const { return lineEnd_; }

    // A file's bytes in any encoding the private-profile functions read, and the document's
    // text as the bytes of a file in the encoding it was read in. The lines of a Unicode file
    // are held in UTF-8.
    static IniDocument ParseFile(std::string_view bytes);
    std::string ToFileBytes() const;
    FileTextEncoding Encoding() const { return encoding_; }

    // The value of the first key of that name in the first section of that name, with the
    // blanks around it and then one pair of enclosing quotes removed; nothing when the section
    // or key is absent. Section and key
    // names are compared without regard to case.
    std::optional<std::string> Read(std::string_view section, std::string_view key) const;

    // The keys of the first section of that name with their values, in file order; a key
    // written twice is given once, with its first value.
    std::vector<std::pair<std::string, std::string>> ReadSection(std::string_view section) const;

    // Replaces the key's value in place, or adds the key after the last line of its section,
    // or adds the section with the key at the end. A value is cut at its first line break,
    // so that no value can add lines of its own to the file.
    void Write(std::string_view section, std::string_view key, std::string_view value);

    // Removes the first section of that name with all its lines; a later section of the same
    // name then takes its place, as with the private-profile functions.
    void DeleteSection(std::string_view section);

    const std::vector<std::string>& Lines() const { return lines_; }

private:
    struct SectionRange {
        std::size_t header;
        std::size_t end; // one past the section's last line
    };

    std::optional<SectionRange> FindSection(std::string_view section, std::size_t from) const;
    std::optional<std::size_t> FindKey(const SectionRange& range, std::string_view key) const;

    std::string leadingMarks_;
    std::vector<std::string> lines_;
    std::string_view lineEnd_ = kIniLineEnd;
    FileTextEncoding encoding_ = FileTextEncoding::Plain;
    std::string trailingBytes_; // of a file, after its last whole character
};

} // namespace nkmidi
