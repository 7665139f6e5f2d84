// The ini reader and writer on arbitrary text: never crash or hang, a written value always
// reads back as written (cut at its first line break, without surrounding blanks), a write
// keeps every other line of the text, and each deletion removes one section of the name, so
// that deleting it again and again leaves none. A file's bytes in any encoding decode and
// encode back to the same bytes, and the bytes a document writes read back as the same
// document: the same lines, encoding and line end, the written value, and an odd last byte of
// UTF-16 still at the end.
//
// An input that asks for it also has the rest of its lines read as a section at the size of a
// large file: repeated, each copy's keys made distinct by a number, into one section of
// kLargeSectionLines lines. Reading it must cost about as much as its lines, so a reader that
// compares every key with the keys before it runs for seconds there and shows as a timeout
// (scripts/fuzz.sh gives this target a few seconds per input). An input asks for it by its
// first byte, kLargeSectionInput, and pays for it only when the hash of the rest falls in the
// lowest kLargeSectionShare-th of its range, and only the first time the fuzzer runs it: the
// fuzzer sees through a comparison with one byte, and the inputs that pass it would soon be
// most of what it runs, but not through a hash, so that it spends its time on the variety of
// files. The saved corpus holds an input that passes it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/FileTextEncoding.h"
#include "config/IniDocument.h"
#include "config/TextFile.h"

namespace {

constexpr std::size_t kLargeSectionLines = 20000;
constexpr char kLargeSectionInput = '\x01';
constexpr std::uint32_t kLargeSectionShare = 4096;

std::uint32_t HashOf(std::string_view bytes) {
    std::uint32_t hash = 2166136261u;
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return hash;
}

// The hash's top bits, which every byte stirs: its low bits depend on the low bits of the bytes
// alone, so that zeros appended to an input that passes pass too: the fuzzer found that, and
// large sections took half of its time.
bool AsksForLargeSection(std::string_view text) {
    return text.starts_with(kLargeSectionInput) &&
           HashOf(text.substr(1)) <= UINT32_MAX / kLargeSectionShare;
}

// libFuzzer runs an input again and again when a mutation changes nothing, and the more often
// the rarer its coverage, which is what a large section gives: a few dozen inputs asked for
// their large section some two thousand times a minute. A second read can find nothing the
// first did not, so an input's large section is read the first time only. The inputs are told
// apart by a hash of all their bytes, kept in storage reserved up front, so that no input
// allocates what outlives it (libFuzzer would run it again to look for a leak).
bool FirstTimeAsked(std::string_view text) {
    static std::vector<std::size_t> asked = [] {
        std::vector<std::size_t> reserved;
        reserved.reserve(4096);
        return reserved;
    }();
    const std::size_t hash = std::hash<std::string_view>{}(text);
    const auto at = std::lower_bound(asked.begin(), asked.end(), hash);
    if (at != asked.end() && *at == hash) {
        return false;
    }
    asked.insert(at, hash);
    return true;
}

void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Each key once, whatever its case, and the last of them readable on its own. Keys are compared
// only where the hashes of their lowered spellings meet: sorting the keys themselves would pass
// every comparison of two long keys through the fuzzer's hook on memcmp, which was most of the
// cost of a large section.
void CheckSection(const nkmidi::IniDocument& document, std::string_view section) {
    const auto entries = document.ReadSection(section);
    std::vector<std::string> keys;
    keys.reserve(entries.size());
    for (const auto& [key, value] : entries) {
        std::string& lower = keys.emplace_back(key);
        for (char& c : lower) {
            c = LowerAscii(c);
        }
    }
    std::vector<std::pair<std::size_t, std::string_view>> hashed;
    hashed.reserve(keys.size());
    for (const std::string& key : keys) {
        hashed.emplace_back(std::hash<std::string_view>{}(key), key);
    }
    std::sort(hashed.begin(), hashed.end());
    Check(std::adjacent_find(hashed.begin(), hashed.end()) == hashed.end());
    Check(entries.empty() || document.Read(section, entries.back().first).has_value());
}

// The input's lines under "[Large]", again and again, up to the line budget or the file size
// limit. Each copy's keys are made distinct by the copy's number at their end, in five digits,
// so that the copies of a key are as long as each other and differ only in their last bytes: a
// reader that compares every key with the keys before it compares them all the way. A "_" in
// front keeps a section header of the input from ending the section.
std::string LargeSection(std::string_view text) {
    const nkmidi::IniDocument input = nkmidi::IniDocument::Parse(text);
    std::string large = "[Large]\n";
    std::size_t lines = 0;
    char number[8];
    for (std::size_t copy = 0; lines < kLargeSectionLines && !input.Lines().empty(); ++copy) {
        std::snprintf(number, sizeof number, "%05zu", copy);
        for (const std::string& line : input.Lines()) {
            if (lines == kLargeSectionLines) {
                break;
            }
            const std::size_t keyEnd = std::min(line.find('='), line.size());
            large += '_';
            large.append(line, 0, keyEnd);
            large += number;
            large.append(line, keyEnd);
            large += '\n';
            ++lines;
        }
        if (large.size() > nkmidi::kTextFileSizeLimit) {
            break;
        }
    }
    return large;
}

// The bytes the document writes read back as the same document.
nkmidi::IniDocument CheckWrittenBytesReadBack(const nkmidi::IniDocument& document,
                                              std::string_view trailingBytes) {
    const std::string bytes = document.ToFileBytes();
    nkmidi::IniDocument reread = nkmidi::IniDocument::ParseFile(bytes);
    Check(reread.Lines() == document.Lines());
    Check(reread.Encoding() == document.Encoding());
    Check(reread.LineEnd() == document.LineEnd());
    Check(bytes.ends_with(trailingBytes));
    Check(reread.ToFileBytes() == bytes);
    return reread;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (AsksForLargeSection(text) && FirstTimeAsked(text)) {
        CheckSection(nkmidi::IniDocument::Parse(LargeSection(text.substr(1))), "Large");
    }
    if (text.starts_with(kLargeSectionInput)) {
        text.remove_prefix(1);
    }
    nkmidi::IniDocument document = nkmidi::IniDocument::Parse(text);
    document.Read("Network", "Port");
    document.Read("Profile1", "Name");
    CheckSection(document, "ComPaths");

    // A file in any encoding is written back as it was read.
    const nkmidi::DecodedFileText decoded = nkmidi::DecodeFileText(text);
    Check(nkmidi::EncodeFileText(decoded.Text, decoded.Encoding, decoded.TrailingBytes) == text);
    // A plain file's document is the text's; only a file in another encoding is parsed again.
    const bool plain = decoded.Encoding == nkmidi::FileTextEncoding::Plain;
    nkmidi::IniDocument parsedFile;
    nkmidi::IniDocument& file =
        plain ? document : (parsedFile = nkmidi::IniDocument::ParseFile(text));
    Check(file.Encoding() == decoded.Encoding);
    file.Write("Network", "Port", "9871");
    if (!plain) {
        Check(CheckWrittenBytesReadBack(file, decoded.TrailingBytes).Read("Network", "Port") ==
              std::string("9871"));
    }

    const std::size_t linesBefore = document.Lines().size();
    document.Write("Midi", "Devices", "0 2 ");
    Check(document.Read("Midi", "Devices") == std::string("0 2"));
    Check(document.Lines().size() >= linesBefore && document.Lines().size() <= linesBefore + 2);
    // The text of a plain file is its bytes; the text of another is read back as text alone,
    // since its bytes as a file could start with a mark.
    const nkmidi::IniDocument reread = plain ? CheckWrittenBytesReadBack(document, {})
                                             : nkmidi::IniDocument::Parse(document.ToText());
    Check(reread.Read("Midi", "Devices") == std::string("0 2"));
    Check(!plain || reread.Read("Network", "Port") == std::string("9871"));
    Check(reread.LineEnd() == document.LineEnd());
    // A text may hold the section more than once; a deletion takes the first.
    std::size_t lines = document.Lines().size();
    while (document.Read("Midi", "Devices").has_value()) {
        document.DeleteSection("Midi");
        Check(document.Lines().size() < lines);
        lines = document.Lines().size();
    }
    return 0;
}
