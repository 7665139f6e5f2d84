// The ini reader and writer on arbitrary text: never crash or hang, a written value always
// reads back as written (cut at its first line break, without surrounding blanks), a write
// keeps every other line of the text, and each deletion removes one section of the name, so
// that deleting it again and again leaves none; a file's text in any encoding is written back
// as it was read.
//
// Whole sections are read too, and one of them at the size of a large file: the input's lines
// are repeated, each copy's keys made distinct by a number in front, into one section of
// kLargeSectionLines lines. Reading it must cost about as much as its lines, so a reader that
// compares every key with the keys before it runs for seconds there and shows as a timeout
// (scripts/fuzz.sh gives this target a few seconds per input).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>

#include "config/FileTextEncoding.h"
#include "config/IniDocument.h"
#include "config/TextFile.h"

namespace {

constexpr std::size_t kLargeSectionLines = 20000;

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Each key once, whatever its case, and the last of them readable on its own.
void CheckSection(const nkmidi::IniDocument& document, std::string_view section) {
    const auto entries = document.ReadSection(section);
    std::unordered_set<std::string> keys;
    for (const auto& [key, value] : entries) {
        std::string lower = key;
        for (char& c : lower) {
            c = LowerAscii(c);
        }
        if (!keys.insert(lower).second) {
            std::abort();
        }
    }
    if (!entries.empty() && !document.Read(section, entries.back().first)) {
        std::abort();
    }
}

// The input's lines under "[Large]", again and again with the copy's number in front of each,
// up to the line budget or the file size limit. A number in front keeps a section header of the
// input from ending the section.
std::string LargeSection(std::string_view text) {
    std::string large = "[Large]\n";
    std::size_t lines = 0;
    for (std::size_t copy = 0; lines < kLargeSectionLines && !text.empty(); ++copy) {
        std::string_view rest = text;
        while (!rest.empty() && lines < kLargeSectionLines) {
            const auto end = rest.find('\n');
            large += std::to_string(copy);
            large += rest.substr(0, end);
            large += '\n';
            ++lines;
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        }
        if (large.size() > nkmidi::kTextFileSizeLimit) {
            break;
        }
    }
    return large;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nkmidi::IniDocument document = nkmidi::IniDocument::Parse(text);
    document.Read("Network", "Port");
    document.Read("Profile1", "Name");
    CheckSection(document, "ComPaths");
    CheckSection(nkmidi::IniDocument::Parse(LargeSection(text)), "Large");

    // A file in any encoding is written back as it was read.
    const nkmidi::DecodedFileText decoded = nkmidi::DecodeFileText(text);
    const nkmidi::DecodedFileText again =
        nkmidi::DecodeFileText(nkmidi::EncodeFileText(decoded.Text, decoded.Encoding));
    if (again.Encoding != decoded.Encoding || again.Text != decoded.Text) {
        std::abort();
    }

    const std::size_t linesBefore = document.Lines().size();
    document.Write("Midi", "Devices", "0 2 ");
    if (document.Read("Midi", "Devices") != std::string("0 2")) {
        std::abort();
    }
    if (document.Lines().size() < linesBefore || document.Lines().size() > linesBefore + 2) {
        std::abort();
    }
    const nkmidi::IniDocument reread = nkmidi::IniDocument::Parse(document.ToText());
    if (reread.Read("Midi", "Devices") != std::string("0 2")) {
        std::abort();
    }
    // A text may hold the section more than once; a deletion takes the first.
    std::size_t lines = document.Lines().size();
    while (document.Read("Midi", "Devices").has_value()) {
        document.DeleteSection("Midi");
        if (document.Lines().size() >= lines) {
            std::abort();
        }
        lines = document.Lines().size();
    }
    return 0;
}
