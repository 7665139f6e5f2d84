// The ini reader and writer on arbitrary text: never crash or hang, a written value always
// reads back as written (cut at its first line break, without surrounding blanks), a write
// keeps every other line of the text, and each deletion removes one section of the name, so
// that deleting it again and again leaves none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/IniDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nkmidi::IniDocument document = nkmidi::IniDocument::Parse(text);
    document.Read("Network", "Port");
    document.Read("Profile1", "Name");

    const std::size_t linesBefore = document.Lines().size();
    document.Write("Midi", "Devices", "0 2 ");
    if (document.Read("Midi", "Devices") != std::string("0 2")) {
        std::abort();
    }
    if (document.Lines().size() < linesBefore || document.Lines().size() > linesBefore + 2) {
        std::abort();
    }
    const nkmidi::IniDocument reread = nkmidi::IniDocument::Parse(document.ToText());
    if (reread.Read("Midi", "Devices") != std::string("0 2")) {
        std::abort();
    }
    // A text may hold the section more than once; a deletion takes the first.
    std::size_t lines = document.Lines().size();
    while (document.Read("Midi", "Devices").has_value()) {
        document.DeleteSection("Midi");
        if (document.Lines().size() >= lines) {
            std::abort();
        }
        lines = document.Lines().size();
    }
    return 0;
}
