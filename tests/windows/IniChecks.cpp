// The program's own ini reader and writer against the private-profile functions of Windows on
// a tricky file: every value read the same, every write leaving a file that both read the same,
// and a replacement that fails leaving the old file whole. The file is tried in the plain
// encoding, in UTF-16 and in UTF-8 with their byte-order marks.
#include "nkMidiWineChecks.h"

#include "../config/Utf16Text.h"
#include "WindowsTestSupport.h"

#include "config/FileTextEncoding.h"
#include "config/IniFile.h"
#include "config/TextFile.h"

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using wintest::Check;

namespace {

using namespace nkmidi;

// Blanks around names, values and brackets, letter case, comments, a line without "=",
// repeated keys and sections, quotes, an empty value, a section without keys, the last line
// without its line end.
const char kTrickyFile[] = "; settings of the station\r\n"
                           "[Network]\r\n"
                           "BroadcastAddress = 192.168.1.255  \r\n"
                           "Port=9871\r\n"
                           "  ApplicationId=\tMIDI \r\n"
                           "\r\n"
                           "[ network ]\r\n"
                           "Port=1\r\n"
                           "Extra=second section\r\n"
                           "[Midi]\r\n"
                           "Devices=0 2 \r\n"
                           "TextCmd=\"AUX\"\r\n"
                           "Quoted='one'\r\n"
                           "Half=\"open\r\n"
                           "Pair=\"\"\r\n"
                           "Doubled=\"\"a\"\"\r\n"
                           "Mixed=\"a'\r\n"
                           "Lone=\"\r\n"
                           "Empty=\r\n"
                           "NoEquals\r\n"
                           "dup=1\r\n"
                           "DUP=2\r\n"
                           ";FilterNoteOff=1\r\n"
                           "a=b=c\r\n"
                           "\r\n"
                           "[Empty section]\r\n"
                           " [Com] \r\n"
                           "Enable=1\r\n"
                           "Port=COM4\r\n"
                           "[Profile1]\r\n"
                           "Name=Contest\r\n"
                           "[Unicode]\r\n"
                           "Han=\xE4\xB8\xAD\xE6\x96\x87\r\n"
                           "Polish=\xC5\x81\xC3\xB3"
                           "d\xC5\xBA\r\n"
                           "Emoji=\xF0\x9F\x98\x80\r\n"
                           "Latin=caf\xC3\xA9";

// Some of these names are not in the file at first: Profile2, Fresh and NewKey under Midi read as
// the default until a write step adds them. One list therefore serves before the first write and
// after every step, and the Midi probes also show that a deleted section gives nothing back.
const std::vector<std::pair<std::string, std::string>> kProbes = {
    {"Network", "BroadcastAddress"},
    {"Network", "Port"},
    {"network", "applicationid"},
    {"Network", "Extra"},
    {"Midi", "Devices"},
    {"Midi", "TextCmd"},
    {"Midi", "Quoted"},
    {"Midi", "Half"},
    {"Midi", "Pair"},
    {"Midi", "Doubled"},
    {"Midi", "Mixed"},
    {"Midi", "Lone"},
    {"Midi", "Empty"},
    {"Midi", "NoEquals"},
    {"Midi", "dup"},
    {"Midi", "FilterNoteOff"},
    {"Midi", ";FilterNoteOff"},
    {"Midi", "a"},
    {"Empty section", "x"},
    {"Com", "Enable"},
    {"COM", "Port"},
    {"Profile1", "Name"},
    {"Profile2", "Name"},
    {"Missing", "Port"},
    {"RemoteCmd", "Destination"},
    {"Midi", "NewKey"},
    {"Fresh", "Key"},
    {"Unicode", "Han"},
    {"Unicode", "Polish"},
    {"Unicode", "Emoji"},
    {"Unicode", "Latin"},
};

// GetTempPathA ends its path with a backslash and so does the result, so callers append a bare
// file name. The folder has to exist before the first WriteBytes; CheckIniFile creates it.
std::string Folder() {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    return std::string(temp) + "nkMidiIniChecks\\";
}

// Goes straight to Win32 and not through SaveTextFile, which is itself under test. CREATE_ALWAYS
// cuts an existing file to nothing first, so files left by an earlier run do no harm.
void WriteBytes(const std::string& path, const std::string& bytes) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

// Passes on the content alone. CheckIniFileIn compares its first bytes with the byte-order mark,
// so the content has to be the raw bytes, not decoded text.
std::string ReadBytes(const std::string& path) {
    const FileReadResult result = ReadTextFile(path);
    return result.content;
}

// The default "<default>" tells a missing key from an empty value: "Empty=" gives "" while a key
// that is not there gives "<default>". SameReadings hands the same text to IniFile, or missing
// keys would never match. The path must be a full one, because Windows looks for a bare file name
// in its own folder.
std::string ProfileRead(const std::string& path, const std::string& section,
                        const std::string& key) {
    char value[1023];
    GetPrivateProfileStringA(section.c_str(), key.c_str(), "<default>", value, sizeof value,
                             path.c_str());
    return value;
}

// A copy under a name of its own, so that no cached earlier state of a file is read.
int copies = 0;
// The counter is raised before use and never reset, so the names run copy1.ini, copy2.ini and on
// across all encodings. With two copies for each comparison, 13 comparisons for each encoding and
// four encodings, a full run makes 104.
std::string FreshCopy(const std::string& path) {
    const std::string copy = Folder() + "copy" + std::to_string(++copies) + ".ini";
    WriteBytes(copy, ReadBytes(path));
    return copy;
}

// Every probe read from the program's file by the program and by Windows, and from the file
// that Windows wrote by Windows.
bool SameReadings(const std::string& ours, const std::string& windows, std::string& difference) {
    // The callers use one string for all their comparisons; a report left from an earlier step
    // would make this one fail too.
    difference.clear();
    const IniFile file(ours);
    const std::string oursCopy = FreshCopy(ours);
    const std::string windowsCopy = FreshCopy(windows);
    for (const auto& [section, key] : kProbes) {
        const std::string byUs = file.ReadString(section, key, "<default>");
        const std::string byWindowsOnOurs = ProfileRead(oursCopy, section, key);
        const std::string byWindows = ProfileRead(windowsCopy, section, key);
        // Windows reading its own file is the measure. The first comparison tests our reader and
        // writer together, the second tests our writer alone through the reader of Windows. The
        // loop goes on after a mismatch, so the report names every probe that differs.
        if (byUs != byWindows || byWindowsOnOurs != byWindows) {
            difference += "\n    [" + section + "] " + key + ": ours '" + byUs + "', Windows '" +
                          byWindows + "', Windows on our file '" + byWindowsOnOurs + "'";
        }
    }
    return difference.empty();
}

// One edit in two forms, made through IniFile on our file and through the Windows functions on the
// other; the description ends up in the text of the check.
struct WriteStep {
    const char* what;
    std::function<void(IniFile&)> ours;
    std::function<void(const char* path)> windows;
};

// The lambdas copy the pointers, not the characters, so the texts must outlive the step. The
// string literals passed below do.
WriteStep Write(const char* what, const char* section, const char* key, const char* value) {
    return {what, [=](IniFile& file) { file.WriteString(section, key, value); },
            [=](const char* path) { WritePrivateProfileStringA(section, key, value, path); }};
}

// The tricky file in one encoding (its text is UTF-8, written as it is for a plain file), read
// and written by both; the files keep their encoding.
void CheckIniFileIn(const char* name, FileTextEncoding encoding) {
    // The name becomes part of both file names, as in ours-plain.ini, so it may hold only
    // characters that a file name allows.
    const std::string ours = Folder() + "ours-" + name + ".ini";
    const std::string windows = Folder() + "windows-" + name + ".ini";
    // Both files begin with identical bytes, so a difference that appears later comes from a
    // write.
    const std::string bytes = EncodeFileText(kTrickyFile, encoding);
    WriteBytes(ours, bytes);
    WriteBytes(windows, bytes);
    const std::string in = std::string(" (") + name + ")";

    std::string difference;
    // Called in a statement of its own, because the order in which arguments are evaluated is not
    // fixed: inside the Check call, the message could be built before the report is filled in.
    const bool sameAtFirst = SameReadings(ours, windows, difference);
    Check(sameAtFirst, "every value of the tricky file reads as GetPrivateProfileStringA reads it" +
                           in + difference);

    // The steps build on each other: the files are not reset in between, so each edit meets what
    // the earlier ones left. The two deletions stand last because earlier steps write into Midi
    // and Network. For WritePrivateProfileStringA a null key means the whole section.
    const WriteStep steps[] = {
        Write("a value replaced in place", "Network", "Port", "9872"),
        Write("a key written in another letter case", "network", "BROADCASTADDRESS", "10.0.0.255"),
        Write("a value with blanks and quotes", "Midi", "TextCmd", " \"AUX\" "),
        Write("an empty value", "Midi", "Devices", ""),
        Write("a new key in a section with a blank line after it", "Midi", "NewKey", "new"),
        Write("a new key in the last section", "Profile1", "Port", "9871"),
        Write("a value of the code page beyond ASCII", "Profile2", "Name", "Caf\xE9 \xC0"),
        Write("a key beside characters outside the code page", "Unicode", "Latin", "plain"),
        Write("a new section", "Fresh", "Key", "value"),
        Write("a key of the repeated section", "NETWORK", "Extra", "first"),
        {"a section deleted", [](IniFile& file) { file.DeleteSection("Midi"); },
         [](const char* path) { WritePrivateProfileStringA("Midi", nullptr, nullptr, path); }},
        {"a repeated section deleted", [](IniFile& file) { file.DeleteSection("Network"); },
         [](const char* path) { WritePrivateProfileStringA("Network", nullptr, nullptr, path); }},
    };
    for (const WriteStep& step : steps) {
        // A new object for each step, so that it starts from the file as it now stands. It is
        // still alive when SameReadings opens the path again, so a write has to be on disk when
        // the call returns and cannot wait for the destructor.
        IniFile file(ours);
        step.ours(file);
        step.windows(windows.c_str());
        const bool same = SameReadings(ours, windows, difference);
        Check(same,
              std::string("after ") + step.what + ", both files read the same" + in + difference);
    }
    // Encoding an empty text leaves just the mark. Our file must also decode to the encoding it
    // began with, since a comparison of marks says little about a file without one.
    const std::string mark = EncodeFileText("", encoding);
    Check(ReadBytes(ours).starts_with(mark) && ReadBytes(windows).starts_with(mark) &&
              DecodeFileText(ReadBytes(ours)).Encoding == encoding,
          "both files keep their encoding" + in);
}

// The files that editors and mishaps make: each read by both as Windows reads it, then one
// value written by both; both files then read the same, the program's file holds the section
// once and keeps its own line ends (and an odd last byte).
struct OddFile {
    const char* name;
    std::string bytes;
    std::string lineEnd;  // that the program's file keeps
    std::string trailing; // the bytes the program's file still ends with
    // Windows takes a second byte-order mark for a character of the first line, which hides the
    // first section (and its next write adds the section again); the program reads the section.
    bool windowsHidesFirstSection = false;
};

const OddFile kOddFiles[] = {
    {"CR-only line ends", "[Network]\rPort=1\rApplicationId=A\r[Profile1]\rName=Contest\r", "\r",
     "Name=Contest\r"},
    {"CRLF line ends", "[Network]\r\nPort=1\r\n[Profile1]\r\nName=Contest\r\n", "\r\n",
     "Name=Contest\r\n"},
    {"LF line ends", "[Network]\nPort=1\n[Profile1]\nName=Contest\n", "\n", "Name=Contest\n"},
    {"UTF-16 with CR-only line ends",
     "\xFF\xFE" + test::Utf16LeOfAscii("[Network]\rPort=1\r[Profile1]\rName=Contest\r"), "\r",
     test::Utf16LeOfAscii("\r")},
    {"UTF-16 with an odd last byte",
     "\xFF\xFE" + test::Utf16LeOfAscii("[Network]\r\nPort=1\r\n[Profile1]\r\nName=Contest\r\n") +
         "x",
     "\r\n", test::Utf16LeOfAscii("\r\n") + "x"},
    {"UTF-16 with a second byte-order mark",
     "\xFF\xFE\xFF\xFE" +
         test::Utf16LeOfAscii("[Network]\r\nPort=1\r\n[Profile1]\r\nName=Contest\r\n"),
     "\r\n", test::Utf16LeOfAscii("\r\n"), true},
    {"UTF-8 with a second byte-order mark",
     "\xEF\xBB\xBF\xEF\xBB\xBF[Network]\r\nPort=1\r\n[Profile1]\r\nName=Contest\r\n", "\r\n",
     "\r\n", true},
};

const std::vector<std::pair<std::string, std::string>> kOddProbes = {
    {"Network", "Port"},
    {"Network", "ApplicationId"},
    {"Profile1", "Name"},
};

std::string ReadingsOf(const std::string& path, bool ours) {
    std::string readings;
    const IniFile file(path);
    for (const auto& [section, key] : kOddProbes) {
        readings += "[" + section + "] " + key + "='" +
                    (ours ? file.ReadString(section, key, "<default>")
                          : ProfileRead(FreshCopy(path), section, key)) +
                    "' ";
    }
    return readings;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

void CheckOddFiles() {
    int number = 0;
    for (const OddFile& odd : kOddFiles) {
        const std::string in = std::string(" (") + odd.name + ")";
        const std::string ours = Folder() + "odd-ours" + std::to_string(number) + ".ini";
        const std::string windows = Folder() + "odd-windows" + std::to_string(number) + ".ini";
        ++number;
        WriteBytes(ours, odd.bytes);
        WriteBytes(windows, odd.bytes);
        // What every reader gives for the file as it was first saved.
        const std::string plain = "[Network] Port='1' [Network] ApplicationId='<default>' "
                                  "[Profile1] Name='Contest' ";
        const std::string before = ReadingsOf(windows, false);
        Check(ReadingsOf(ours, true) == (odd.windowsHidesFirstSection ? plain : before),
              "the file reads as Windows reads it" + in + ": ours " + ReadingsOf(ours, true) +
                  ", Windows " + before);
        {
            IniFile file(ours);
            file.WriteString("Network", "Port", "9872");
        }
        WritePrivateProfileStringA("Network", "Port", "9872", windows.c_str());
        const std::string after = ReadingsOf(windows, false);
        const bool windowsReadsOurs =
            odd.windowsHidesFirstSection || ReadingsOf(ours, false) == after;
        Check(ReadingsOf(ours, true) == after && windowsReadsOurs,
              "after a write both files read the same" + in + ": ours " + ReadingsOf(ours, true) +
                  ", Windows on ours " + ReadingsOf(ours, false) + ", Windows " + after);
        const std::string text = ReadBytes(ours);
        const DecodedFileText decoded = DecodeFileText(text);
        Check(Occurrences(decoded.Text, "[Network]") == 1,
              "the program's file holds [Network] once" + in);
        Check(text.ends_with(odd.trailing) &&
                  Occurrences(decoded.Text, "Port=9872" + odd.lineEnd) == 1,
              "the program's file keeps its line ends and its last bytes" + in);
    }
}

} // namespace

void CheckIniFile() {
    CreateDirectoryA(Folder().c_str(), nullptr);
    CheckIniFileIn("plain", FileTextEncoding::Plain);
    CheckIniFileIn("UTF-16LE", FileTextEncoding::Utf16Le);
    CheckIniFileIn("UTF-8", FileTextEncoding::Utf8);
    CheckIniFileIn("UTF-16BE", FileTextEncoding::Utf16Be);
    CheckOddFiles();

    // A replacement that cannot take the file's place leaves the old file whole and no
    // temporary file behind.
    const std::string held = Folder() + "held.ini";
    WriteBytes(held, "[Network]\r\nPort=1\r\n");
    const HANDLE holder = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    const FileWriteResult whileHeld = SaveTextFile(held, "[Network]\r\nPort=2\r\n");
    CloseHandle(holder);
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((held + ".tmp*").c_str(), &found);
    const bool leftovers = search != INVALID_HANDLE_VALUE;
    if (leftovers) {
        FindClose(search);
    }
    Check(whileHeld.status == FileWriteStatus::Failed && whileHeld.error != 0 &&
              ReadBytes(held) == "[Network]\r\nPort=1\r\n" && !leftovers,
          "a file held open by another program keeps its old text, and no temporary is left");
    Check(SaveTextFile(held, "[Network]\r\nPort=2\r\n").Written() &&
              ReadBytes(held) == "[Network]\r\nPort=2\r\n",
          "once it is free, the replacement takes its place");

    // Where a new file would lose what the old one has, the file is written in place.
    const std::string second = Folder() + "second-name.ini";
    DeleteFileA(second.c_str());
    const bool linked = CreateHardLinkA(second.c_str(), held.c_str(), nullptr) != 0;
    Check(linked && SaveTextFile(held, "[Network]\r\nPort=4\r\n").Written() &&
              ReadBytes(second) == "[Network]\r\nPort=4\r\n",
          "a file with a second name is written in place: both names show the new text");
    DeleteFileA(second.c_str());
    SetFileAttributesA(held.c_str(), FILE_ATTRIBUTE_HIDDEN);
    Check(SaveTextFile(held, "[Network]\r\nPort=2\r\n").Written() &&
              (GetFileAttributesA(held.c_str()) & FILE_ATTRIBUTE_HIDDEN) != 0 &&
              ReadBytes(held) == "[Network]\r\nPort=2\r\n",
          "a hidden file is written in place and stays hidden");
    SetFileAttributesA(held.c_str(), FILE_ATTRIBUTE_READONLY);
    const FileWriteResult readOnly = SaveTextFile(held, "[Network]\r\nPort=3\r\n");
    SetFileAttributesA(held.c_str(), FILE_ATTRIBUTE_NORMAL);
    Check(readOnly.status == FileWriteStatus::ReadOnly &&
              ReadBytes(held) == "[Network]\r\nPort=2\r\n",
          "a file with the read-only attribute is kept as it is");
}
