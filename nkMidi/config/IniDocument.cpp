#include "config/IniDocument.h"

#include <algorithm>
#include <unordered_set>

namespace nkmidi {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Only A to Z change, whatever the locale; the bytes of UTF-8 letters beyond ASCII stay as they
// are, so names with such letters match only when those have the same case.
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return LowerAscii(c); });
    return lower;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

// The name of the section that a line opens: the text between "[" and "]" (or the end of
// the line when "]" is missing), without blanks around it.
std::optional<std::string_view> SectionNameOf(std::string_view line) {
    // Blanks before the bracket are allowed and anything after "]" is dropped: "  [ Midi ] x"
    // gives "Midi".
    line = TrimBlanks(line);
    if (line.empty() || line.front() != '[') {
        return std::nullopt;
    }
    line.remove_prefix(1);
    return TrimBlanks(line.substr(0, line.find(']')));
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

// Splits at the first "=", so "a=b=c" gives key "a" and value "b=c". A line such as "[a=b]" opens
// a section and is no key line. The views point into the given line and are valid only as long as
// its text is.
std::optional<KeyLine> KeyLineOf(std::string_view line) {
    const auto equals = line.find('=');
    if (equals == std::string_view::npos || SectionNameOf(line)) {
        return std::nullopt;
    }
    return KeyLine{TrimBlanks(line.substr(0, equals)), TrimBlanks(line.substr(equals + 1))};
}

// A value read back loses one pair of quotes (double or single) that encloses it, as the
// private-profile functions read it.
std::string_view WithoutEnclosingQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

std::string_view FirstLineOf(std::string_view value) {
    // The explicit length 3 makes the NUL part of the set searched for; a plain literal would end
    // before it.
    return value.substr(0, value.find_first_of(std::string_view("\r\n\0", 3)));
}

std::string KeyLineText(std::string_view key, std::string_view value) {
    std::string line(key);
    line += '=';
    line += FirstLineOf(value);
    return line;
}

} // namespace

namespace {

// Where the line that starts the text ends: its first "\r" or "\n", or npos. Two searches for
// one byte each, which the library makes fast, rather than one for either byte.
std::size_t LineEndIn(std::string_view text) {
    const std::size_t newline = text.find('\n');
    const std::size_t carriageReturn = text.substr(0, newline).find('\r');
    return carriageReturn != std::string_view::npos ? carriageReturn : newline;
}

} // namespace

IniDocument IniDocument::Parse(std::string_view text) {
    IniDocument document;
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    while (text.starts_with(byteOrderMark)) {
        document.leadingMarks_ += byteOrderMark;
        text.remove_prefix(byteOrderMark.size());
    }
    bool lineEndSeen = false;
    while (!text.empty()) {
        const auto end = LineEndIn(text);
        document.lines_.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        const std::size_t endLength = text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
        if (!lineEndSeen) {
            lineEndSeen = true;
            const std::string_view lineEnd = text.substr(end, endLength);
            document.lineEnd_ = lineEnd == "\r\n" ? "\r\n" : lineEnd == "\n" ? "\n" : "\r";
        }
        text.remove_prefix(end + endLength);
    }
    return document;
}

std::string IniDocument::ToText() const {
    std::string text = leadingMarks_;
    for (const auto& line : lines_) {
        text += line;
        text += lineEnd_;
    }
    return text;
}

IniDocument IniDocument::ParseFile(std::string_view bytes) {
    DecodedFileText decoded = DecodeFileText(bytes);
    IniDocument document = Parse(decoded.Text);
    document.encoding_ = decoded.Encoding;
    document.trailingBytes_ = std::move(decoded.TrailingBytes);
    return document;
}

std::string IniDocument::ToFileBytes() const {
    return EncodeFileText(ToText(), encoding_, trailingBytes_);
}

std::optional<IniDocument::SectionRange> IniDocument::FindSection(std::string_view section,
                                                                  std::size_t from) const {
    for (std::size_t i = from; i < lines_.size(); ++i) {
        const auto name = SectionNameOf(lines_[i]);
        if (!name || !EqualIgnoringCase(*name, section)) {
            continue;
        }
        // With the lines "[A]", "x=1", "[B]" the range of A is {0, 2}; the next header or the end
        // of the document bounds it.
        std::size_t end = i + 1;
        while (end < lines_.size() && !SectionNameOf(lines_[end])) {
            ++end;
        }
        return SectionRange{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> IniDocument::FindKey(const SectionRange& range,
                                                std::string_view key) const {
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        const auto keyLine = KeyLineOf(lines_[i]);
        if (keyLine && EqualIgnoringCase(keyLine->key, key)) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::string> IniDocument::Read(std::string_view section, std::string_view key) const {
    const auto range = FindSection(section, 0);
    if (!range) {
        return std::nullopt;
    }
    const auto index = FindKey(*range, key);
    if (!index) {
        return std::nullopt;
    }
    // FindKey returns only lines that KeyLineOf accepts, so its result can be dereferenced without
    // a check.
    return std::string(WithoutEnclosingQuotes(KeyLineOf(lines_[*index])->value));
}

std::vector<std::pair<std::string, std::string>>
IniDocument::ReadSection(std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> entries;
    const auto range = FindSection(section, 0);
    if (!range) {
        return entries;
    }
    // One pass with the keys seen so far, so that a section of many keys costs no more than
    // its lines.
    std::unordered_set<std::string> seen;
    for (std::size_t i = range->header + 1; i < range->end; ++i) {
        const auto keyLine = KeyLineOf(lines_[i]);
        // insert reports false for a key already seen in any ASCII case, so the first spelling and
        // value win. Values keep their enclosing quotes here, unlike in Read.
        if (keyLine && seen.insert(LowerAscii(keyLine->key)).second) {
            entries.emplace_back(keyLine->key, keyLine->value);
        }
    }
    return entries;
}

void IniDocument::Write(std::string_view section, std::string_view key, std::string_view value) {
    const auto range = FindSection(section, 0);
    if (!range) {
        lines_.push_back("[" + std::string(section) + "]");
        lines_.push_back(KeyLineText(key, value));
        return;
    }
    // The key given to KeyLineText is a view into the line being replaced; this works because the
    // new string is complete before it is assigned.
    if (const auto index = FindKey(*range, key)) {
        // The key keeps the spelling it already has in the file.
        lines_[*index] = KeyLineText(KeyLineOf(lines_[*index])->key, value);
        return;
    }
    // Blank lines that separate the section from the next one stay after the new key.
    std::size_t insertAt = range->end;
    // For "[A]", "x=1", "", "[B]" this steps from 3 back to 2, and the new key lands between "x=1"
    // and the blank line. The lower bound stops it below the header, so a section of blank lines
    // gets the key directly under its header.
    while (insertAt > range->header + 1 && TrimBlanks(lines_[insertAt - 1]).empty()) {
        --insertAt;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), KeyLineText(key, value));
}

void IniDocument::DeleteSection(std::string_view section) {
    if (const auto range = FindSection(section, 0)) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->header),
                     lines_.begin() + static_cast<std::ptrdiff_t>(range->end));
    }
}

} // namespace nkmidi
