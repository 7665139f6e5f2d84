// The encodings of a text file that the private-profile functions read: plain bytes in the
// program's code page, UTF-8 after a byte-order mark, and UTF-16 after a byte-order mark (as
// Notepad saves "Unicode"). A file is written back in the encoding it was read in.
#pragma once

#include <string>
#include <string_view>

namespace nkmidi {

enum class FileTextEncoding { Plain, Utf8, Utf16Le, Utf16Be };

struct DecodedFileText {
    FileTextEncoding Encoding = FileTextEncoding::Plain;
    // The bytes of a plain file as they are; the text of the others in UTF-8, without the mark.
    std::string Text;
    // An odd last byte of UTF-16, which is no character; it is written back after the text.
    std::string TrailingBytes;
};

// Tells the encoding by the byte-order mark. UTF-16 that is not well formed (a surrogate
// without its partner) is kept as the three bytes UTF-8 would give that code unit, so that it
// is written back unchanged.
DecodedFileText DecodeFileText(std::string_view bytes);

// The file's bytes for the text: the mark, the text in the encoding (UTF-8 text for all but
// Plain, whose text is written as it is) and the trailing bytes.
std::string EncodeFileText(std::string_view text, FileTextEncoding encoding,
                           std::string_view trailingBytes = {});

} // namespace nkmidi
