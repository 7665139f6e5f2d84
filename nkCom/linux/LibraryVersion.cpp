// The library's file is named after its version (libnkCom.so.2.0.8.0, reached through the
// links libnkCom.so.2 and libnkCom.so), so the version is read from the real name of the file
// that holds the loaded NKCOM_init.
#include "LibraryVersion.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace nkcom {

namespace {

constexpr const char* UnknownVersion = "unknown";
constexpr const char* FilePrefix = "libnkCom.so.";

// The four dot-separated numbers of a file name that starts with the prefix, or empty.
std::string VersionOfFileName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* name = slash != nullptr ? slash + 1 : path;
    const std::size_t prefixLength = std::strlen(FilePrefix);
    if (std::strncmp(name, FilePrefix, prefixLength) != 0) {
        return {};
    }
    const std::string version = name + prefixLength;
    int parts = 1;
    bool digitBefore = false;
    for (char c : version) {
        if (c == '.' && digitBefore) {
            ++parts;
            digitBefore = false;
        } else if (c >= '0' && c <= '9') {
            digitBefore = true;
        } else {
            return {};
        }
    }
    return parts == 4 && digitBefore ? version : std::string{};
}

} // namespace

std::string QueryLibraryVersion() {
    void* function = dlsym(RTLD_DEFAULT, "NKCOM_init");
    Dl_info info{};
    if (function == nullptr || dladdr(function, &info) == 0 || info.dli_fname == nullptr) {
        return UnknownVersion;
    }
    const std::unique_ptr<char, decltype(&std::free)> real(realpath(info.dli_fname, nullptr),
                                                           &std::free);
    if (real == nullptr) {
        return UnknownVersion;
    }
    const std::string version = VersionOfFileName(real.get());
    return version.empty() ? UnknownVersion : version;
}

} // namespace nkcom
