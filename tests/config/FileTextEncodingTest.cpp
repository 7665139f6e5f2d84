// The encodings of ini files: told by the byte-order mark, read into UTF-8 and written back
// byte for byte, and an ini file in UTF-16 read and saved as the private-profile functions do.
#include "TempFolder.h"
#include "Utf16Text.h"

#include "config/FileTextEncoding.h"
#include "config/IniFile.h"

#include <gtest/gtest.h>

namespace nkmidi {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::Utf16LeOfAscii;
using test::WriteFile;

TEST(FileTextEncoding, ToldByTheMarkAndWrittenBackUnchanged) {
    struct Case {
        const char* name;
        std::string bytes;
        FileTextEncoding encoding;
        std::string text;
    };
    const Case cases[] = {
        {"plain", "[A]\r\nk=\xE9\r\n", FileTextEncoding::Plain, "[A]\r\nk=\xE9\r\n"},
        {"UTF-8 with a mark", "\xEF\xBB\xBF[A]\nk=\xC3\xA9\n", FileTextEncoding::Utf8,
         "[A]\nk=\xC3\xA9\n"},
        {"UTF-16LE", "\xFF\xFE" + Utf16LeOfAscii("[A]\r\nk=") + std::string("\xE9\x00\x2D\x4E", 4),
         FileTextEncoding::Utf16Le, "[A]\r\nk=\xC3\xA9\xE4\xB8\xAD"},
        {"UTF-16LE, a character beyond the first plane", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6),
         FileTextEncoding::Utf16Le, "\xF0\x9F\x98\x80"},
        {"UTF-16LE, a surrogate without its partner", std::string("\xFF\xFE\x3D\xD8\x41\x00", 6),
         FileTextEncoding::Utf16Le,
         "\xED\xA0\xBD"
         "A"},
        {"UTF-16BE", std::string("\xFE\xFF\x00\x5B\x00\x41\x00\x5D", 8), FileTextEncoding::Utf16Be,
         "[A]"},
        {"UTF-16BE beyond ASCII", std::string("\xFE\xFF\x00\xE9\x4E\x2D", 6),
         FileTextEncoding::Utf16Be, "\xC3\xA9\xE4\xB8\xAD"},
        {"UTF-16BE, a character beyond the first plane", std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6),
         FileTextEncoding::Utf16Be, "\xF0\x9F\x98\x80"},
        {"UTF-16BE, a surrogate without its partner", std::string("\xFE\xFF\xD8\x3D\x00\x41", 6),
         FileTextEncoding::Utf16Be,
         "\xED\xA0\xBD"
         "A"},
        {"only a mark", "\xFF\xFE", FileTextEncoding::Utf16Le, ""},
        {"UTF-16LE, an odd last byte", "\xFF\xFE" + Utf16LeOfAscii("[A]") + "x",
         FileTextEncoding::Utf16Le, "[A]"},
        {"UTF-16BE, an odd last byte", std::string("\xFE\xFF\x00\x41\x00", 5),
         FileTextEncoding::Utf16Be, "A"},
    };
    for (const Case& c : cases) {
        const DecodedFileText decoded = DecodeFileText(c.bytes);
        EXPECT_EQ(decoded.Encoding, c.encoding) << c.name;
        EXPECT_EQ(decoded.Text, c.text) << c.name;
        EXPECT_EQ(EncodeFileText(decoded.Text, decoded.Encoding, decoded.TrailingBytes), c.bytes)
            << c.name;
    }
}

// A file saved by Notepad as "Unicode": every section is read, and a save keeps it UTF-16
// with its mark and its line ends, every other line as it was.
TEST(IniFile, Utf16FileIsReadAndSavedInItsOwnEncoding) {
    TempFolder folder;
    IniFile ini(folder.File("nkMidi.ini"));
    const std::string comment = std::string("\x2D\x4E", 2); // a character of no 8-bit code page
    WriteFile(ini.Path(), "\xFF\xFE" + Utf16LeOfAscii("[Network]\r\nPort=9871\r\n;") + comment +
                              Utf16LeOfAscii("\r\n[Profile1]\r\nName=Contest\r\n"));
    EXPECT_EQ(ini.ReadString("Profile1", "Name", ""), "Contest");
    EXPECT_EQ(ini.ReadString("Network", "Port", ""), "9871");

    ASSERT_TRUE(ini.WriteString("Network", "Port", "9872"));
    ASSERT_TRUE(ini.WriteString("Profile2", "Name", "Caf\xC3\xA9"));
    const std::string lineEnd = "\r\n";
    EXPECT_EQ(ReadFile(ini.Path()),
              "\xFF\xFE" + Utf16LeOfAscii("[Network]" + lineEnd + "Port=9872" + lineEnd + ";") +
                  comment +
                  Utf16LeOfAscii(lineEnd + "[Profile1]" + lineEnd + "Name=Contest" + lineEnd +
                                 "[Profile2]" + lineEnd + "Name=Caf") +
                  std::string("\xE9\x00", 2) + Utf16LeOfAscii(lineEnd));
    IniFile again(ini.Path());
    EXPECT_EQ(again.ReadString("Profile2", "Name", ""), "Caf\xC3\xA9");
    EXPECT_EQ(again.ReadString("Profile1", "Name", ""), "Contest");
}

// An odd last byte is no character, but it is the user's: a save keeps it at the end.
TEST(IniFile, Utf16FileKeepsAnOddLastByte) {
    TempFolder folder;
    IniFile ini(folder.File("nkMidi.ini"));
    WriteFile(ini.Path(), "\xFF\xFE" + Utf16LeOfAscii("[Network]\r\nPort=9871\r\n") + "x");
    EXPECT_EQ(ini.ReadString("Network", "Port", ""), "9871");
    ASSERT_TRUE(ini.WriteString("Midi", "TextCmd", "AUX"));
    EXPECT_EQ(ReadFile(ini.Path()),
              "\xFF\xFE" + Utf16LeOfAscii("[Network]\r\nPort=9871\r\n[Midi]\r\nTextCmd=AUX\r\n") +
                  "x");
}

} // namespace
} // namespace nkmidi
