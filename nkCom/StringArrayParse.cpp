#include "StringArrayParse.h"

#include "MessageParser.h"
#include "OleStringArray.h"

#include <algorithm>
#include <cstring>

namespace nkcom {

namespace {

void CopyFieldsInto(NkBstr* strings, std::size_t count, char* const* fields) {
    for (std::size_t i = 0; i < count; ++i) {
        if (strings[i] == nullptr) {
            continue;
        }
        const std::size_t length =
            std::min(std::strlen(fields[i]), ole::StringByteLength(strings[i]));
        // Every string ends in two zero bytes past its byte length, so the terminating zero
        // written at that length stays inside the string's memory.
        auto* bytes = reinterpret_cast<char*>(strings[i]);
        std::memcpy(bytes, fields[i], length);
        bytes[length] = '\0';
    }
}

} // namespace

int ParseIntoStringArray(NkSafeArray** array, char* text) {
    if (text == nullptr) {
        return 0;
    }
    char* fields[FieldTableEntries];
    const int count = ParseMessage(fields, text);
    if (array == nullptr || *array == nullptr) {
        return count;
    }
    NkSafeArray* strings = *array;
    // An array whose elements are not string pointers cannot be written safely.
    if (strings->cbElements != sizeof(NkBstr)) {
        return count;
    }
    NkBstr* data = nullptr;
    if (!ole::AccessStrings(strings, data)) {
        return count;
    }
    if (data != nullptr) {
        const std::size_t usable =
            std::min(static_cast<std::size_t>(count), ole::ElementCount(strings));
        CopyFieldsInto(data, usable, fields);
    }
    ole::UnaccessStrings(strings);
    return count;
}

} // namespace nkcom
