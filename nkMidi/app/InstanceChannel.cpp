/*
 * Gives both ends of the channel the same request lines and the same instance name, since parsing
 * compares against the very texts that are sent.
 */
#include "app/InstanceChannel.h"

#include <cstdio>

namespace nkmidi {

std::string_view InstanceRequestText(InstanceRequest request) {
    return request == InstanceRequest::Status ? "status\n" : "come forward\n";
}

std::optional<InstanceRequest> ParseInstanceRequest(std::string_view line) {
    for (const InstanceRequest request : {InstanceRequest::Status, InstanceRequest::ComeForward}) {
        std::string_view text = InstanceRequestText(request);
        // The line arrives without its break, so "status" matches here and "status\n" does not.
        text.remove_suffix(1);
        if (line == text) {
            return request;
        }
    }
    return std::nullopt;
}

std::string InstanceName(std::string_view fullIniPath) {
    // FNV-1a, 64 bits: the same name on every platform and in every build.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : fullIniPath) {
        // Without the cast, a signed char such as 0xE9 would sign-extend and flip the upper bits
        // too.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    // Sixteen digits, zero-padded, and the terminating null.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

} // namespace nkmidi
