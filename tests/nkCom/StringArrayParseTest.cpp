/*
 * Checks how a text is split into fields that are written into an array of length-prefixed
 * strings, while the return value counts the fields. TestBstr owns the memory of one string, and
 * TestArray builds an array descriptor over the pointers to several. The tests pass the address of
 * the descriptor pointer, then read the results back from the strings' own memory.
 */
#include "StringArrayParse.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace nkcom {
namespace {

// A string laid out like a BSTR: byte length, the bytes, two zero bytes; the pointer points
// at the bytes.
class TestBstr {
public:
    // For a length of 3 this allocates 4 + 3 + 2 + 1 = 10 bytes, with the guard at index 9.
    explicit TestBstr(std::uint32_t byteLength)
        : memory_(new unsigned char[sizeof byteLength + byteLength + 2 + 1]) {
        std::memcpy(memory_.get(), &byteLength, sizeof byteLength);
        // The dots make an untouched string recognisable: one of length 4 still reads "....".
        std::memset(memory_.get() + sizeof byteLength, '.', byteLength);
        std::memset(memory_.get() + sizeof byteLength + byteLength, 0, 2);
        memory_[sizeof byteLength + byteLength + 2] = 0x5A; // guard byte past the string
        length_ = byteLength;
    }
    NkBstr get() { return reinterpret_cast<NkBstr>(memory_.get() + sizeof length_); }
    std::string text() { return reinterpret_cast<const char*>(get()); }
    bool guardIntact() const { return memory_[sizeof length_ + length_ + 2] == 0x5A; }

private:
    std::unique_ptr<unsigned char[]> memory_;
    std::uint32_t length_;
};

struct TestArray {
    explicit TestArray(std::vector<std::uint32_t> lengths) {
        for (auto length : lengths) {
            strings.push_back(std::make_unique<TestBstr>(length));
            data.push_back(strings.back()->get());
        }
        array.cDims = 1;
        array.fFeatures = NK_FADF_BSTR;
        array.cbElements = sizeof(NkBstr);
        array.cLocks = 0;
        // Taken only after the loop, because growing the vector can move its elements.
        array.pvData = data.data();
        array.rgsabound[0] = {static_cast<unsigned>(data.size()), 1};
    }
    std::vector<std::unique_ptr<TestBstr>> strings;
    std::vector<NkBstr> data;
    NkSafeArray array{};
    // Points into this same object, so a moved TestArray would still refer to the old one's
    // descriptor.
    NkSafeArray* reference = &array;
};

TEST(ParseIntoStringArray, FillsTheElementsThereAreAndCountsAllFields) {
    TestArray vb({8, 8, 8, 8, 8});
    std::string text = "one two three four five six seven eight";
    EXPECT_EQ(ParseIntoStringArray(&vb.reference, text.data()), 8);
    const char* expected[] = {"one", "two", "three", "four", "five"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(vb.strings[i]->text(), expected[i]);
    }
    // A lock taken during the parse must be released by the time it returns.
    EXPECT_EQ(vb.array.cLocks, 0u);
}

TEST(ParseIntoStringArray, CutsFieldsToTheStringsByteLength) {
    TestArray vb({3, 0, 4});
    std::string text = "abcdef xyz \"q r s\"";
    EXPECT_EQ(ParseIntoStringArray(&vb.reference, text.data()), 3);
    EXPECT_EQ(vb.strings[0]->text(), "abc");
    EXPECT_EQ(vb.strings[1]->text(), "");
    // The quotes group "q r s" into one field of five bytes; cutting it to four keeps the trailing
    // space.
    EXPECT_EQ(vb.strings[2]->text(), "q r ");
    for (auto& s : vb.strings) {
        EXPECT_TRUE(s->guardIntact());
    }
}

TEST(ParseIntoStringArray, StillCountsWithNoUsableArray) {
    std::string text;
    TestArray locked({4});
    locked.array.cLocks = 0xFFFF;
    TestArray notStrings({4});
    notStrings.array.cbElements = 2;
    TestArray nullElement({4, 4});
    nullElement.data[0] = nullptr;
    NkSafeArray* nullArray = nullptr;

    // The parser gets writable memory, so the text is assigned afresh before each call.
    EXPECT_EQ(ParseIntoStringArray(nullptr, (text = "a b").data()), 2);
    EXPECT_EQ(ParseIntoStringArray(&nullArray, (text = "a b").data()), 2);
    EXPECT_EQ(ParseIntoStringArray(&locked.reference, (text = "a b").data()), 2);
    EXPECT_EQ(locked.strings[0]->text(), "....");
    EXPECT_EQ(ParseIntoStringArray(&notStrings.reference, (text = "a b").data()), 2);
    EXPECT_EQ(notStrings.strings[0]->text(), "....");
    EXPECT_EQ(ParseIntoStringArray(&nullElement.reference, (text = "a b").data()), 2);
    // The null element still uses up its field "a", so "b" lands in the second string.
    EXPECT_EQ(nullElement.strings[1]->text(), "b");
    EXPECT_EQ(ParseIntoStringArray(&nullElement.reference, nullptr), 0);
}

} // namespace
} // namespace nkcom
