// NKCOM_parse's logic on arbitrary text: never reads or writes outside the text and the
// 32-entry table, and every field lies inside the text.
#include <cstddef>
#include <cstdint>

#include "MessageParser.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    char* fields[nkcom::FieldTableEntries];
    const int count = nkcom::ParseMessage(fields, text.data());
    if (count < 0 || count > nkcom::MaxFields) {
        std::abort();
    }
    if (count > 0 && fields[count] != nullptr) {
        std::abort();
    }
    for (int i = 0; i < count; ++i) {
        if (fields[i] < text.data() || fields[i] >= text.data() + text.size()) {
            std::abort();
        }
    }
    return 0;
}
