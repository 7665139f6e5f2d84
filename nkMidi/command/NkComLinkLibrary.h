// The link library nkCom behind the program's own interfaces: the only part of the program
// besides the platform folders that includes its headers.
#pragma once

#include "command/LinkLibrary.h"

#include <string>
#include <string_view>

namespace nkmidi {

class NkComLinkLibrary final : public LinkLibrary {
public:
    // The endpoint's socket is tried first (ProbeEndpointSocket); the library is started only
    // when it opens.
    std::string Init(WindowHandle window, unsigned message, const std::string& address,
                     unsigned port) override;
    void Close() override;
    void Send(const std::string& text) override;
    std::string RouteProblem() override;

private:
    std::string address_;
    unsigned port_ = 0;
};

// The field escaped by the link library for use between double quotes. The text ends at its
// first zero byte, as the library sees it.
std::string EscapeField(std::string_view text);

// The version of the loaded link library, as its About line shows it.
std::string QueryLinkLibraryVersion();

} // namespace nkmidi
