// A field escaped, put between quotes and parsed again must give back exactly its bytes.
#include <cstddef>
#include <cstdint>

#include "FieldEscaping.h"
#include "MessageParser.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The field ends at the input's first zero byte, because EscapeField takes a zero-terminated
    // text: the bytes 'a', 0, 'b' test just "a". The input itself need not hold a zero, so size
    // bounds the search.
    const std::string field(reinterpret_cast<const char*>(data),
                            strnlen(reinterpret_cast<const char*>(data), size));
    std::vector<char> escaped(nkcom::EscapedFieldCapacity(field.size()));
    nkcom::EscapeField(field.c_str(), escaped.data());
    std::string text(1, '"');
    text += escaped.data();
    text += '"';
    char* fields[nkcom::FieldTableEntries];
    // fields[0] is compared only once the count is known to be 1.
    if (nkcom::ParseMessage(fields, text.data()) != 1 || field != fields[0]) {
        std::abort();
    }
    return 0;
}
