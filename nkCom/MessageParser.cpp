/*
 * Cuts a message into fields without allocating: the table receives pointers into the caller's
 * text, which is overwritten with terminators and decoded bytes. ParseMessage walks the text once
 * and leaves quoted fields to UnescapeQuotedField, which returns where to go on. The fields
 * therefore live only as long as that text.
 */
#include "MessageParser.h"

namespace nkcom {

namespace {

bool IsWhitespace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsOctalDigit(char c) {
    return c >= '0' && c <= '7';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Characters without a special meaning stand for themselves, which is how an escaped quote or
// backslash is decoded.
char ControlEscape(char c) {
    switch (c) {
    case 'a':
        return '\a';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case 'v':
        return '\v';
    default:
        return c;
    }
}

// Decodes the escape whose backslash stands just before in; in points at the byte after it.
// Returns the position after the escape and stores the decoded byte.
char* DecodeEscape(char* in, char& decoded) {
    if (IsOctalDigit(*in)) {
        unsigned value = 0;
        for (int digits = 0; digits < 3 && IsOctalDigit(*in); ++digits, ++in) {
            value = value * 8 + static_cast<unsigned>(*in - '0');
        }
        // Three digits can exceed a byte: \777 is 511 and is cut to 255.
        decoded = static_cast<char>(value & 0xFF);
        return in;
    }
    if (*in == 'x') {
        ++in;
        int value = 0;
        int digits = 0;
        // At most two digits are taken, so \x414 gives the byte 0x41 followed by the character 4.
        for (; digits < 2 && HexValue(*in) >= 0; ++digits, ++in) {
            value = value * 16 + HexValue(*in);
        }
        decoded = digits == 0 ? 'x' : static_cast<char>(value);
        return in;
    }
    decoded = ControlEscape(*in);
    return in + 1;
}

} // namespace

// Decoding in place works because an escape takes at least two bytes and yields one, so out never
// overtakes in.
char* UnescapeQuotedField(char* start) {
    char* in = start;
    char* out = start;
    while (*in != '\0' && *in != '"') {
        if (*in != '\\') {
            *out++ = *in++;
            continue;
        }
        // Decoding here would take the terminating zero as the escaped character and step past the
        // end of the text.
        if (in[1] == '\0') {
            return nullptr;
        }
        char decoded;
        in = DecodeEscape(in + 1, decoded);
        *out++ = decoded;
    }
    // Must come before the terminator is written: without escapes out equals in, and the zero
    // would overwrite the closing quote.
    char* next = *in == '"' ? in + 1 : in;
    *out = '\0';
    return next;
}

int ParseMessage(char** fields, char* text) {
    if (fields == nullptr) {
        return 0;
    }
    if (text == nullptr) {
        fields[0] = nullptr;
        return 0;
    }
    int count = 0;
    char* at = text;
    // Stopping at 31 fields keeps the last table entry free for the null; text after them is
    // ignored.
    while (count < MaxFields) {
        while (IsWhitespace(*at)) {
            ++at;
        }
        if (*at == '\0') {
            break;
        }
        if (*at == '"') {
            fields[count] = at + 1;
            at = UnescapeQuotedField(at + 1);
            if (at == nullptr) {
                return 0;
            }
        } else {
            fields[count] = at;
            while (*at != '\0' && !IsWhitespace(*at)) {
                ++at;
            }
        }
        ++count;
        // At the end of the text, at stays on the zero, so the next round stops there.
        if (*at != '\0') {
            *at++ = '\0';
        }
    }
    fields[count] = nullptr;
    return count;
}

} // namespace nkcom
