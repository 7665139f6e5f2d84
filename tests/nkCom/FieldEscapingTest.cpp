/*
 * Tests that EscapeField turns a text into the inside of a quoted message field, and that
 * ParseMessage undoes it. Escape runs the function on a buffer of exactly the promised capacity
 * and hands back the result; a table fixes single outputs, and a round trip wraps escaped texts in
 * quotes and parses them. Null arguments and the largest growth have tests of their own.
 */
#include "FieldEscaping.h"
#include "MessageParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nkcom {
namespace {

// The '#' filling keeps a forgotten terminator from passing unnoticed as a zero that was there
// before.
std::string Escape(const std::string& source) {
    std::vector<char> destination(EscapedFieldCapacity(source.size()), '#');
    EXPECT_EQ(EscapeField(source.c_str(), destination.data()), destination.data());
    return destination.data();
}

TEST(EscapeField, EscapesHighBytesQuotesBackslashesAndDigitsAfterOctal) {
    // Literals are split after \xE9 because a C++ hex escape takes in all hex digits that follow
    // it.
    const std::pair<std::string, std::string> cases[] = {
        {"\xE9"
         "1",
         "\\351\\061"},
        {"A1", "A1"},
        {"\"\\", "\\\"\\\\"},
        {"", ""},
        {"\xE9"
         "89",
         "\\35189"}, // 8 and 9 are never escaped
        {"\xE9"
         "a1",
         "\\351a1"}, // a digit after anything else stays
        {"\xFF"
         "7\"7",
         "\\377\\067\\\"7"},          // the quote ends the octal run
        {"\x01\x7F\t", "\x01\x7F\t"}, // control bytes and 0x7F stay
        {"\x80\x80", "\\200\\200"},
    };
    for (const auto& [source, escaped] : cases) {
        EXPECT_EQ(Escape(source), escaped);
    }
}

TEST(EscapeField, NullArguments) {
    char destination[4] = "old";
    EXPECT_EQ(EscapeField(nullptr, destination), destination);
    EXPECT_STREQ(destination, "");
    EXPECT_EQ(EscapeField("x", nullptr), nullptr);
}

TEST(EscapeField, WorstCaseFillsExactlyTheCapacity) {
    const std::string source(50, '\xE9');
    std::vector<char> destination(EscapedFieldCapacity(source.size()) + 1, '#');
    EscapeField(source.c_str(), destination.data());
    // Each 0xE9 grows to the four characters \351, so 50 of them need 200 and the terminator. The
    // zero must be the last character of the capacity, and the extra '#' behind it must survive.
    EXPECT_EQ(destination[destination.size() - 2], '\0');
    EXPECT_EQ(destination.back(), '#');
}

std::string Quote(const std::string& escaped) {
    std::string quoted(1, '"');
    quoted += escaped;
    quoted += '"';
    return quoted;
}

// Every byte value, in every neighbourhood that matters, survives escape-then-parse.
TEST(EscapeField, QuotedAndParsedGivesBackEveryField) {
    std::vector<std::string> fields;
    // Zero is left out because it would end the C string handed to EscapeField.
    for (int b = 1; b < 256; ++b) {
        const char c = static_cast<char>(b);
        fields.push_back(std::string(1, c));
        fields.push_back(std::string("\xE9") + c + "7");
        fields.push_back(std::string(1, c) + "\\\"" + c);
    }
    for (const auto& field : fields) {
        std::string text = Quote(Escape(field));
        char* table[FieldTableEntries];
        ASSERT_EQ(ParseMessage(table, text.data()), 1) << field;
        EXPECT_EQ(std::string(table[0]), field);
    }
}

} // namespace
} // namespace nkcom
