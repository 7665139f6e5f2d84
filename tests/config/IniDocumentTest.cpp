// The private-profile rules of the ini text: reads, in-place writes, appends and deletes.
#include <gtest/gtest.h>

#include <ostream>

#include "config/IniDocument.h"

namespace nkmidi {
namespace {

// One row of the read table: the text is parsed afresh and a single section and key pair is looked
// up in it.
struct ReadCase {
    // Also serves as the suffix of the generated test name, so it has to be unique within its
    // table and hold only letters, digits and underscores, as GoogleTest demands.
    const char* name;
    const char* text;
    const char* section;
    const char* key;
    // An absent key is std::nullopt, while a key with nothing after its equals sign is an empty
    // string. The two compare as different, so a row has to pick the right one.
    std::optional<std::string> expected;
    // Named in the test's name and in failure reports by its name alone.
    friend void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }
};

class IniReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniReadTest, ReadsTheValueTheRulesGive) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(IniDocument::Parse(c.text).Read(c.section, c.key), c.expected);
}

// Lookup stops at the first section of a name: in KeyOnlyInLaterDuplicateSection the key k stands
// under the second [A] and is not found. Quotes go one matching pair at a time, so ""a"" reads as
// "a", and a lone quote stays because it cannot be both ends of a pair. In CrEndsTheValue the
// carriage return ends the line, which leaves w as a line of its own without a key.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniReadTest,
    ::testing::Values(ReadCase{"Plain", "[Network]\nPort=9871\n", "Network", "Port", "9871"},
                      ReadCase{"SectionCaseIgnored", "[NETWORK]\nPort=1\n", "network", "Port", "1"},
                      ReadCase{"KeyCaseIgnored", "[Network]\nPORT=2\n", "Network", "port", "2"},
                      ReadCase{"BlanksAroundValueRemoved", "[A]\nk =  a b \t\n", "A", "k", "a b"},
                      ReadCase{"BlanksAroundNamesIgnored", "  [ A ]  \n  k=v\n", "A", "k", "v"},
                      ReadCase{"CrLfLines", "[A]\r\nk=v\r\n", "A", "k", "v"},
                      ReadCase{"CrOnlyLines", "[A]\rk=v\r[B]\rk=w\r", "B", "k", "w"},
                      ReadCase{"CrEndsTheValue", "[A]\nk=v\rw\n", "A", "k", "v"},
                      ReadCase{"SecondByteOrderMarkHidesNoSection",
                               "\xEF\xBB\xBF\xEF\xBB\xBF[A]\nk=v\n", "A", "k", "v"},
                      ReadCase{"LastLineWithoutEnd", "[A]\nk=v", "A", "k", "v"},
                      ReadCase{"EmptyValueIsPresent", "[A]\nk=\n", "A", "k", ""},
                      ReadCase{"ValueHoldsEquals", "[A]\nk=a=b\n", "A", "k", "a=b"},
                      ReadCase{"FirstKeyWins", "[A]\nk=1\nk=2\n", "A", "k", "1"},
                      ReadCase{"FirstSectionWins", "[A]\nk=1\n[A]\nk=2\n", "A", "k", "1"},
                      ReadCase{"KeyOnlyInLaterDuplicateSection", "[A]\nx=1\n[A]\nk=2\n", "A", "k",
                               std::nullopt},
                      ReadCase{"KeyOfAnotherSection", "[A]\nk=1\n[B]\n", "B", "k", std::nullopt},
                      ReadCase{"KeyBeforeAnySection", "k=1\n[A]\n", "A", "k", std::nullopt},
                      ReadCase{"MissingSection", "[A]\nk=1\n", "B", "k", std::nullopt},
                      ReadCase{"EmptyText", "", "A", "k", std::nullopt},
                      ReadCase{"HeaderWithoutBracket", "[A\nk=1\n", "A", "k", "1"},
                      ReadCase{"LineWithoutEqualsIsNoKey", "[A]\nk\n", "A", "k", std::nullopt},
                      ReadCase{"EnclosingQuotesRemoved", "[A]\nk= \"a b\" \n", "A", "k", "a b"},
                      ReadCase{"EnclosingSingleQuotesRemoved", "[A]\nk='a'\n", "A", "k", "a"},
                      ReadCase{"OnlyOnePairRemoved", "[A]\nk=\"\"a\"\"\n", "A", "k", "\"a\""},
                      ReadCase{"EmptyQuotes", "[A]\nk=\"\"\n", "A", "k", ""},
                      ReadCase{"UnmatchedQuotesKept", "[A]\nk=\"a'\n", "A", "k", "\"a'"},
                      ReadCase{"LoneQuoteKept", "[A]\nk=\"\n", "A", "k", "\""}),
    [](const auto& info) { return std::string(info.param.name); });

// One row of the write table: the text before, a single write, and the whole text expected
// afterwards.
struct WriteCase {
    const char* name;
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    // Holds the complete output, line ends included, so a row also fails when a line that the
    // write did not name is changed.
    const char* after;
    // Named in the test's name and in failure reports by its name alone.
    friend void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }
};

class IniWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniWriteTest, ChangesOnlyWhatTheWriteNames) {
    const WriteCase& c = GetParam();
    IniDocument document = IniDocument::Parse(c.before);
    document.Write(c.section, c.key, c.value);
    EXPECT_EQ(document.ToText(), c.after);
}

// The first line end found sets all of them: in FirstLineEndTaken it is CR LF, so k, which ended
// in LF, and z, which had no end, both come out with CR LF. A replaced line is rebuilt from the
// key as the file spells it, so "  KEY = 1" becomes "KEY=2" and loses its blanks. A value stops at
// its first line break, which keeps "one\n[B]\nx=y" from adding a section.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniWriteTest,
    ::testing::Values(
        WriteCase{"NewFile", "", "A", "k", "v", "[A]\nk=v\n"},
        WriteCase{"CrLfKept", "[A]\r\nk=1\r\n", "B", "n", "2", "[A]\r\nk=1\r\n[B]\r\nn=2\r\n"},
        WriteCase{"CrOnlyKept", "[A]\rk=1\r", "A", "n", "2", "[A]\rk=1\rn=2\r"},
        WriteCase{"FirstLineEndTaken", "[A]\r\nk=1\nz=3", "A", "k", "2", "[A]\r\nk=2\r\nz=3\r\n"},
        WriteCase{"ByteOrderMarksKeptAndSectionNotAddedAgain", "\xEF\xBB\xBF\xEF\xBB\xBF[A]\nk=1\n",
                  "A", "k", "2", "\xEF\xBB\xBF\xEF\xBB\xBF[A]\nk=2\n"},
        WriteCase{"NewSectionAtEnd", "[A]\nk=1\n", "B", "k", "2", "[A]\nk=1\n[B]\nk=2\n"},
        WriteCase{"ReplacedInPlace", "[A]\nk=1\nz=3\n", "A", "k", "2", "[A]\nk=2\nz=3\n"},
        WriteCase{"KeyKeepsItsSpelling", "[A]\n  KEY = 1\n", "a", "key", "2", "[A]\nKEY=2\n"},
        WriteCase{"KeyAppendedToItsSection", "[A]\nk=1\n[B]\n", "A", "n", "2",
                  "[A]\nk=1\nn=2\n[B]\n"},
        WriteCase{"AppendedBeforeBlankSeparator", "[A]\nk=1\n\n[B]\n", "A", "n", "2",
                  "[A]\nk=1\nn=2\n\n[B]\n"},
        WriteCase{"UnknownLinesKept", "; note\n[X]\nfoo bar\n[A]\nk=1\n", "A", "k", "2",
                  "; note\n[X]\nfoo bar\n[A]\nk=2\n"},
        WriteCase{"FileWithoutLastLineEnd", "[A]\nk=1", "A", "n", "2", "[A]\nk=1\nn=2\n"},
        WriteCase{"CrLfFileKeepsItsLineEnds", "[A]\r\nk=1\r\n", "A", "k", "2", "[A]\r\nk=2\r\n"},
        WriteCase{"ValueCutAtLineBreak", "", "A", "k", "one\n[B]\nx=y", "[A]\nk=one\n"},
        WriteCase{"EmptyValue", "[A]\nk=1\n", "A", "k", "", "[A]\nk=\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// As with the private-profile functions, a later section of the same name is not touched and
// is read from then on.
TEST(IniDeleteSection, RemovesTheFirstSectionOfThatNameAndKeepsTheRest) {
    // The two profile sections differ only in case, and the bare x has no equals sign, so the
    // deletion has to go by section bounds and not by keys.
    IniDocument document =
        IniDocument::Parse("[Network]\nPort=1\n[Profile2]\nName=A\nx\n[profile2]\nName=B\n[Com]\n");
    // Takes out the header, Name=A and the bare x, up to the next header.
    document.DeleteSection("Profile2");
    EXPECT_EQ(document.ToText(), "[Network]\nPort=1\n[profile2]\nName=B\n[Com]\n");
    // Depends on the deletion above: the lookup takes the first match, which is now [profile2].
    EXPECT_EQ(document.Read("Profile2", "Name"), "B");
    // The same call now removes the section spelled in lower case, since names match whatever
    // their case.
    document.DeleteSection("Profile2");
    EXPECT_EQ(document.ToText(), "[Network]\nPort=1\n[Com]\n");
}

TEST(IniDeleteSection, MissingSectionChangesNothing) {
    IniDocument document = IniDocument::Parse("[A]\nk=1\n");
    document.DeleteSection("B");
    // A name that matches no section leaves the text byte for byte the same.
    EXPECT_EQ(document.ToText(), "[A]\nk=1\n");
}

} // namespace
} // namespace nkmidi

namespace nkmidi {
namespace {

TEST(IniDocumentSection, ListsTheKeysOfTheFirstSectionOnceEach) {
    // Here com3 repeats COM3 in another case, so its first value stays, and [comPATHS] repeats the
    // section name, so COM9 is not merged in. The note line gives no entry.
    const auto document = IniDocument::Parse("[Com]\nPort=COM1\n[ComPaths]\n; note\n"
                                             "COM3 = /dev/serial/by-id/a\ncom3=/dev/other\n"
                                             "COM7=/dev/pts/4\n[comPATHS]\nCOM9=/dev/x\n");
    using Entries = std::vector<std::pair<std::string, std::string>>;
    // Comparing vectors checks the order as well as the content.
    EXPECT_EQ(document.ReadSection("ComPaths"),
              (Entries{{"COM3", "/dev/serial/by-id/a"}, {"COM7", "/dev/pts/4"}}));
    EXPECT_TRUE(document.ReadSection("Missing").empty());
}

} // namespace
} // namespace nkmidi
