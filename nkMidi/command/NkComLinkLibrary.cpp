#include "command/NkComLinkLibrary.h"

#include "command/LinkProbes.h"

#include <LibraryVersion.h>
#include <nkCom.h>

#include <cstring>
#include <vector>

namespace nkmidi {

std::string NkComLinkLibrary::Init(WindowHandle window, unsigned message,
                                   const std::string& address, unsigned port) {
    address_ = address;
    port_ = port;
    std::string problem = ProbeEndpointSocket(port);
    if (problem.empty()) {
        NKCOM_init(ToNativeHandle<NkWindowHandle>(window), message, address.c_str(), port);
    }
    return problem;
}

void NkComLinkLibrary::Close() {
    NKCOM_close();
}

void NkComLinkLibrary::Send(const std::string& text) {
    NKCOM_send(text.c_str());
}

std::string NkComLinkLibrary::RouteProblem() {
    return ProbeRoute(address_, port_);
}

std::string EscapeField(std::string_view text) {
    // NKCOM_esc reads a zero-terminated text and writes at most four bytes per byte plus one.
    const std::string source(text);
    // A 3-byte text gets 4 * 3 + 1 = 13 bytes; an empty one still has room for the zero.
    std::vector<char> buffer(4 * source.size() + 1);
    NKCOM_esc(source.c_str(), buffer.data());
    return std::string(buffer.data(), std::strlen(buffer.data()));
}

std::string QueryLinkLibraryVersion() {
    return nkcom::QueryLibraryVersion();
}

} // namespace nkmidi
