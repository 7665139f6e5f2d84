/*
 * Turns a field into text that can stand between double quotes, in one pass that remembers whether
 * the last byte written was an octal escape. A null source gives an empty field.
 */
#include "FieldEscaping.h"

namespace nkcom {

namespace {

// Three bits per digit, highest first: 0xE9 gives 3, 5, 1 and so \351.
char* AppendOctalEscape(char* out, unsigned char byte) {
    out[0] = '\\';
    out[1] = static_cast<char>('0' + ((byte >> 6) & 7));
    out[2] = static_cast<char>('0' + ((byte >> 3) & 7));
    out[3] = static_cast<char>('0' + (byte & 7));
    return out + 4;
}

bool IsOctalDigit(unsigned char byte) {
    return byte >= '0' && byte <= '7';
}

} // namespace

char* EscapeField(const char* source, char* destination) {
    if (destination == nullptr) {
        return nullptr;
    }
    char* out = destination;
    if (source != nullptr) {
        // A digit right after an octal escape would be read as part of it, so it is escaped too.
        bool afterOctal = false;
        // Read as unsigned, because bytes from 0x80 up would be negative in a signed char.
        for (const auto* in = reinterpret_cast<const unsigned char*>(source); *in != 0; ++in) {
            const unsigned char byte = *in;
            if (byte >= 0x80 || (afterOctal && IsOctalDigit(byte))) {
                out = AppendOctalEscape(out, byte);
                // An escaped digit counts too: 0xE9 followed by 12 becomes \351\061\062.
                afterOctal = true;
                continue;
            }
            if (byte == '"' || byte == '\\') {
                *out++ = '\\';
            }
            *out++ = static_cast<char>(byte);
            afterOctal = false;
        }
    }
    *out = '\0';
    return destination;
}

} // namespace nkcom
