/*
 * Turns the bytes of a file into text and back into the same encoding. DecodeFileText tells the
 * encoding from the byte order mark, takes the mark off and turns UTF-16 into UTF-8;
 * EncodeFileText puts the mark back and converts the other way. Bytes without a mark pass through
 * both unchanged. The encoding and the trailing bytes that decoding returned have to be handed to
 * encoding, or the file changes its form.
 */
#include "config/FileTextEncoding.h"

#include <cstdint>

namespace nkmidi {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

bool IsHighSurrogate(std::uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(std::uint32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Surrogates are not refused: an unpaired 0xD800 becomes the three bytes ED A0 80, which
// NextCodePoint reads back as 0xD800.
void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string Utf8OfUtf16(std::string_view bytes, bool bigEndian) {
    const auto unitAt = [&](std::size_t i) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (std::uint32_t{first} << 8 | second)
                         : (std::uint32_t{second} << 8 | first);
    };
    std::string text;
    text.reserve(bytes.size());
    const std::size_t units = bytes.size() / 2;
    for (std::size_t i = 0; i < units; ++i) {
        std::uint32_t code = unitAt(2 * i);
        // A high surrogate without its low one stays a single unit and is passed on as it is.
        if (IsHighSurrogate(code) && i + 1 < units && IsLowSurrogate(unitAt(2 * i + 2))) {
            // 0xD83C and 0xDFB5 give 0x10000 + 0xF000 + 0x3B5 = 0x1F3B5.
            code = 0x10000 + ((code - 0xD800) << 10) + (unitAt(2 * i + 2) - 0xDC00);
            ++i;
        }
        AppendUtf8(text, code);
    }
    return text;
}

// The next code point of UTF-8 text and its length; a byte that starts no complete sequence
// stands for itself (as the code point of the same number), so that nothing is lost.
std::uint32_t NextCodePoint(std::string_view text, std::size_t at, std::size_t& length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const std::uint32_t lead = byte(at);
    // 0 marks a continuation byte, 0x80 to 0xBF, which cannot start a sequence.
    length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    // The length is also checked against the end here, so that the loop below never reads past the
    // text.
    if (length <= 1 || at + length > text.size()) {
        length = 1;
        return lead;
    }
    // Keeps the lead's payload bits: the mask is 0x1F for two bytes, 0x0F for three and 0x07 for
    // four.
    std::uint32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            // Only the lead is used up, so the bytes after it are looked at again on their own.
            length = 1;
            return lead;
        }
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    return code;
}

void AppendUtf16Unit(std::string& out, std::uint32_t unit, bool bigEndian) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
}

std::string Utf16OfUtf8(std::string_view text, bool bigEndian) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = 1;
        const std::uint32_t code = NextCodePoint(text, at, length);
        at += length;
        if (code >= 0x10000 && code <= 0x10FFFF) {
            // The reverse of the pairing in Utf8OfUtf16: 0x1F3B5 less 0x10000 is 0xF3B5, which
            // splits into 0xD83C and 0xDFB5.
            AppendUtf16Unit(bytes, 0xD800 + ((code - 0x10000) >> 10), bigEndian);
            AppendUtf16Unit(bytes, 0xDC00 + ((code - 0x10000) & 0x3FF), bigEndian);
        } else {
            AppendUtf16Unit(bytes, code & 0xFFFF, bigEndian);
        }
    }
    return bytes;
}

} // namespace

DecodedFileText DecodeFileText(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Mark)) {
        return {FileTextEncoding::Utf8, std::string(bytes.substr(kUtf8Mark.size())), {}};
    }
    const bool bigEndian = bytes.starts_with(kUtf16BeMark);
    if (bigEndian || bytes.starts_with(kUtf16LeMark)) {
        const std::string_view units = bytes.substr(kUtf16LeMark.size());
        // Rounds down to an even count: of 7 bytes, 6 are converted and the last is returned
        // apart, to be written back as it was.
        const std::size_t whole = units.size() & ~std::size_t{1};
        return {bigEndian ? FileTextEncoding::Utf16Be : FileTextEncoding::Utf16Le,
                Utf8OfUtf16(units.substr(0, whole), bigEndian), std::string(units.substr(whole))};
    }
    return {FileTextEncoding::Plain, std::string(bytes), {}};
}

std::string EncodeFileText(std::string_view text, FileTextEncoding encoding,
                           std::string_view trailingBytes) {
    std::string bytes;
    switch (encoding) {
    case FileTextEncoding::Utf8:
        bytes = std::string(kUtf8Mark) + std::string(text);
        break;
    case FileTextEncoding::Utf16Le:
        bytes = std::string(kUtf16LeMark) + Utf16OfUtf8(text, false);
        break;
    case FileTextEncoding::Utf16Be:
        bytes = std::string(kUtf16BeMark) + Utf16OfUtf8(text, true);
        break;
    case FileTextEncoding::Plain:
        bytes = std::string(text);
        break;
    }
    // Added after the conversion, since a byte left over from UTF-16 is half a unit and no text.
    bytes += trailingBytes;
    return bytes;
}

} // namespace nkmidi
