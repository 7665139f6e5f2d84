/*
 * Tests how ParseMessage cuts a text into fields, decodes the quoted ones and ends the table with
 * a null pointer. The Parse helper copies the results out while the text still exists and notes
 * whether that null was written. The tests then compare counts and fields, and cover the field
 * limit, a broken escape and null arguments.
 */
#include "MessageParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nkcom {
namespace {

using Fields = std::vector<std::string>;

struct Parsed {
    int count;
    Fields fields;
    bool terminated;
};

// The text is taken by value because the parser wants writable characters, which a literal does
// not offer.
Parsed Parse(std::string text) {
    char* table[FieldTableEntries + 1];
    // Entries start as a non-null address, so a null found after the call must have been written
    // by the parser.
    std::fill(std::begin(table), std::end(table), reinterpret_cast<char*>(&table));
    Parsed result{ParseMessage(table, text.data()), {}, false};
    // A count of 0 with table[0] untouched leaves terminated false, which tells a missing null
    // from an empty result.
    if (result.count > 0 || table[0] == nullptr) {
        for (int i = 0; i < result.count; ++i) {
            result.fields.emplace_back(table[i]);
        }
        result.terminated = table[result.count] == nullptr;
    }
    return result;
}

TEST(ParseMessage, CutsFieldsAndDecodesQuotedOnes) {
    struct Case {
        std::string text;
        Fields fields;
    };
    // The character right after a closing quote is swallowed, so "ab"xy gives ab and y. Octal
    // values keep their low eight bits: \777 is 511 and becomes 0xFF, while \400 is 256 and
    // becomes a zero that ends the field, as \0 does.
    const Case cases[] = {
        {"REMOTE: \"a b\" x", {"REMOTE:", "a b", "x"}},
        {"  \t a \r\n b  \v\f ", {"a", "b"}},
        {" \t\n", {}},
        {"", {}},
        {"\"\" x", {"", "x"}},
        {"ab\"xy\"", {"ab\"xy\""}},
        {"a\\b", {"a\\b"}},
        {"\"ab\"xy", {"ab", "y"}},
        {"\"ab\"", {"ab"}},
        {"\"open field runs to the end", {"open field runs to the end"}},
        {"\"\\q\"", {"q"}},
        {"\"\\x41\"", {"A"}},
        {"\"\\x414\"", {"A4"}},
        {"\"\\xg\"", {"xg"}},
        {"\"\\X41\"", {"X41"}},
        {"\"\\xfF\"", {"\xFF"}},
        {"\"\\101\"", {"A"}},
        {"\"\\1012\"", {"A2"}},
        {"\"\\777\" \"\\400x\"", {"\xFF", ""}},
        {"\"\\0z\" y", {"", "y"}},
        {"\"\\a\\b\\f\\n\\r\\t\\v\"", {"\a\b\f\n\r\t\v"}},
        {"\"\\\"\\\\\"", {"\"\\"}},
        {"\"\\\xE9\"", {"\xE9"}},
    };
    for (const auto& c : cases) {
        const Parsed parsed = Parse(c.text);
        EXPECT_EQ(parsed.count, static_cast<int>(c.fields.size())) << c.text;
        EXPECT_EQ(parsed.fields, c.fields) << c.text;
        EXPECT_TRUE(parsed.terminated) << c.text;
    }
}

TEST(ParseMessage, KeepsAtMost31Fields) {
    std::string text;
    for (int i = 1; i <= 40; ++i) {
        text += 'w';
        text += std::to_string(i);
        text += ' ';
    }
    const Parsed parsed = Parse(text);
    ASSERT_EQ(parsed.count, 31);
    EXPECT_EQ(parsed.fields.back(), "w31");
    EXPECT_TRUE(parsed.terminated);
}

TEST(ParseMessage, BackslashAtTheEndOfAQuotedFieldFails) {
    // The complete field a in front does not count either: the whole message gives 0.
    EXPECT_EQ(Parse("a \"b\\").count, 0);
    EXPECT_EQ(Parse("\"\\").count, 0);
}

TEST(ParseMessage, NullArguments) {
    char text[] = "a b";
    EXPECT_EQ(ParseMessage(nullptr, text), 0);
    // The entry starts non-null to show that the parser clears the table even without a text.
    char* table[FieldTableEntries] = {text};
    EXPECT_EQ(ParseMessage(table, nullptr), 0);
    EXPECT_EQ(table[0], nullptr);
}

} // namespace
} // namespace nkcom
