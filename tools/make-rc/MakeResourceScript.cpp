// Writes the resource script of the Windows program, nkMidi/res/win/nkMidi.rc, from the
// program's own tables: the dialog templates and the tray menu (res/DialogTemplates), the
// string table (res/Strings) and the program version (string 109), and the line that embeds the
// application manifest nkMidi/res/win/nkMidi.manifest. The Windows build compiles
// the script that is kept in the repository; a test compares it with this tool's output.
//   nkmidi-make-rc [output file]     (standard output without one)

#include "res/DialogTemplates.h"
#include "res/Strings.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

using namespace nkmidi;

// Both ends of the range are written. A string numbered above kLastString does not reach the
// script until that bound is raised.
constexpr int kFirstString = 101;
constexpr int kLastString = 128;
constexpr int kLampBitmap = 137;
// Each number serves twice, as the resource id and as the file name: 130 becomes 130 ICON
// "icons/130.ico". A new icon therefore needs a file of the same number.
constexpr int kIcons[] = {130, 131, 132, 133, 140, 150, 151, 152, 153, 154};
// The application manifest: resource 1 (the one the loader reads when it creates the process)
// of type 24 (RT_MANIFEST), kept beside the script.
constexpr int kManifestId = 1;
constexpr int kManifestType = 24;
// The publisher, as the version resources and the installer name it.
constexpr char kPublisher[] = "The nkMidi and nkCom developers";

// A quoted resource-script text: quotes doubled, backslashes and line breaks escaped.
std::string Quoted(std::string_view text) {
    // Works in one pass over the input, so a backslash that was added is not escaped again. The
    // text say "hi" comes out as "say ""hi""", outer quotes included; an empty text gives a pair
    // of quotes.
    std::string result = "\"";
    for (const char c : text) {
        if (c == '"') {
            result += "\"\"";
        } else if (c == '\\') {
            result += "\\\\";
        } else if (c == '\n') {
            result += "\\n";
        } else {
            result += c;
        }
    }
    return result + "\"";
}

std::string Hex(std::uint32_t value) {
    // "0x" and eight digits take 10 characters and the closing null one more, so 16 suffice for
    // any 32-bit value; 24 gives 0x00000018.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

void WriteDialog(std::ostream& out, const DialogTemplate& dialog) {
    out << dialog.Id << " DIALOGEX 0, 0, " << dialog.Width << ", " << dialog.Height << "\n";
    out << "STYLE " << Hex(dialog.Style) << "\n";
    // Optional statements are left out when they would say nothing: no EXSTYLE for 0 and no
    // CAPTION for an empty title.
    if (dialog.ExStyle != 0) {
        out << "EXSTYLE " << Hex(dialog.ExStyle) << "\n";
    }
    if (!dialog.Caption.empty()) {
        out << "CAPTION " << Quoted(dialog.Caption) << "\n";
    }
    out << "FONT " << kDialogFontPoints << ", " << Quoted(kDialogFontName) << ", 400, 0, 0x1\n";
    out << "BEGIN\n";
    for (const ControlTemplate& control : dialog.Controls) {
        // An icon is named by its bare resource number; in quotes, 130 would be taken as a text
        // and not as an id. Any other control writes its text, even when that is empty.
        const std::string text =
            control.Icon != 0 ? std::to_string(control.Icon) : Quoted(control.Text);
        out << "    CONTROL " << text << ", " << control.Id << ", "
            << Quoted(ControlClassName(control.Class)) << ", " << Hex(control.Style) << ", "
            << control.X << ", " << control.Y << ", " << control.Width << ", " << control.Height
            << "\n";
    }
    out << "END\n\n";
}

// Turns the flat list of entries into nested blocks. SubmenuBegin writes BEGIN and SubmenuEnd
// writes END, so the two must pair up in the table or the script's blocks do not match.
void WriteMenu(std::ostream& out) {
    out << kTrayMenuId << " MENU\nBEGIN\n    POPUP \"Tray\"\n    BEGIN\n";
    std::string indent = "        ";
    for (const MenuEntry& entry : TrayMenuEntries()) {
        switch (entry.Kind) {
        case MenuEntryKind::Command:
            out << indent << "MENUITEM " << Quoted(entry.Text) << ", " << entry.Command << "\n";
            break;
        case MenuEntryKind::Separator:
            out << indent << "MENUITEM SEPARATOR\n";
            break;
        case MenuEntryKind::SubmenuBegin:
            out << indent << "POPUP " << Quoted(entry.Text) << "\n" << indent << "BEGIN\n";
            indent += "    ";
            break;
        case MenuEntryKind::SubmenuEnd:
            // Shortened before END is written, so that END lines up with the POPUP line that
            // opened the block: from 12 spaces back to 8 for a first-level submenu.
            indent.resize(indent.size() - 4);
            out << indent << "END\n";
            break;
        }
    }
    out << "    END\nEND\n\n";
}

void WriteStrings(std::ostream& out) {
    out << "STRINGTABLE\nBEGIN\n";
    for (int id = kFirstString; id <= kLastString; ++id) {
        // Asks for the Windows wording explicitly, so the script has the same texts on whichever
        // platform this tool runs.
        const std::string_view text = LoadString(id, TextPlatform::Windows);
        // Ids without a text leave a gap in the table; the range may therefore contain unused
        // numbers.
        if (!text.empty()) {
            out << "    " << id << ", " << Quoted(text) << "\n";
        }
    }
    out << "END\n\n";
}

// "1.3.0" as the four numbers of a version resource, "1, 3, 0, 0".
std::string VersionNumbers(std::string_view version) {
    std::string numbers;
    int parts = 0;
    for (const char c : version) {
        if (c == '.') {
            numbers += ", ";
            ++parts;
        } else {
            numbers += c;
        }
    }
    for (; parts < 3; ++parts) {
        numbers += ", 0";
    }
    return numbers;
}

// The numbers stand bare in FILEVERSION and quoted in the string values, so both read "1, 3, 0,
// 0". The publisher is written without Quoted and must hold no quotes or backslashes. The block
// name 040904b0 and the Translation line have to agree: 0x0409 is the language and 0x04b0 is 1200,
// the code page.
void WriteVersion(std::ostream& out) {
    const std::string numbers = VersionNumbers(LoadString(IdsProgramVersion));
    out << "VS_VERSION_INFO VERSIONINFO\n"
        << " FILEVERSION " << numbers << "\n"
        << " PRODUCTVERSION " << numbers << "\n"
        << " FILEFLAGSMASK VS_FFI_FILEFLAGSMASK\n"
        << " FILEFLAGS 0x0L\n"
        << " FILEOS VOS__WINDOWS32\n"
        << " FILETYPE VFT_APP\n"
        << " FILESUBTYPE VFT2_UNKNOWN\n"
        << "BEGIN\n"
        << "    BLOCK \"StringFileInfo\"\n"
        << "    BEGIN\n"
        << "        BLOCK \"040904b0\"\n"
        << "        BEGIN\n"
        << "            VALUE \"CompanyName\", \"" << kPublisher << "\"\n"
        << "            VALUE \"FileDescription\", \"MIDI and switch bridge for the Nukalog "
           "network\"\n"
        << "            VALUE \"FileVersion\", " << Quoted(numbers) << "\n"
        << "            VALUE \"InternalName\", \"nkMidi\"\n"
        << "            VALUE \"LegalCopyright\", \"Copyright (C) " << kPublisher << "\"\n"
        << "            VALUE \"OriginalFilename\", \"nkMidi.exe\"\n"
        << "            VALUE \"ProductName\", \"nkMidi\"\n"
        << "            VALUE \"ProductVersion\", " << Quoted(numbers) << "\n"
        << "        END\n"
        << "    END\n"
        << "    BLOCK \"VarFileInfo\"\n"
        << "    BEGIN\n"
        << "        VALUE \"Translation\", 0x409, 1200\n"
        << "    END\n"
        << "END\n";
}

std::string ResourceScript() {
    std::ostringstream out;
    out << "// Resources of nkMidi.exe, written by tools/make-rc from the program's dialog, menu "
           "and\n// string tables: run it again after changing them (a test compares this file "
           "with its\n// output). Paths are relative to this file.\n"
        << "#include <winver.h>\n\n";
    for (const int icon : kIcons) {
        out << icon << " ICON \"icons/" << icon << ".ico\"\n";
    }
    out << kLampBitmap << " BITMAP \"../lamps.bmp\"\n";
    out << kManifestId << " " << kManifestType << " \"nkMidi.manifest\"\n\n";
    for (const DialogTemplate* dialog : AllDialogTemplates()) {
        WriteDialog(out, *dialog);
    }
    WriteMenu(out);
    WriteStrings(out);
    WriteVersion(out);
    return out.str();
}

} // namespace

int main(int argc, char** argv) {
    // The whole script is built in memory before the output file is opened, so an exception while
    // building leaves an existing file as it was.
    const std::string script = ResourceScript();
    if (argc < 2) {
        std::cout << script;
        return 0;
    }
    // Binary mode keeps each line end a single \n on every platform; text mode on Windows would
    // write \r\n and the output would differ from one system to another.
    std::ofstream file(argv[1], std::ios::binary);
    file << script;
    // When the file cannot be opened the stream is already in a failed state, the insertion does
    // nothing and the exit code is 1.
    return file ? 0 : 1;
}
