// The version of the loaded nkCom.dll, read from the file version of its version resource.
#include "LibraryVersion.h"

#include <windows.h>

#include <cstdio>
#include <vector>

namespace nkcom {

namespace {
constexpr const char* UnknownVersion = "unknown";
} // namespace

std::string QueryLibraryVersion() {
    // The program binds the library by import, so it is loaded whenever the program runs.
    const HMODULE module = GetModuleHandleA("nkCom.dll");
    if (module == nullptr) {
        return UnknownVersion;
    }
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(module, path, sizeof path);
    if (length == 0 || length >= sizeof path) {
        return UnknownVersion;
    }
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &handle);
    if (size == 0) {
        return UnknownVersion;
    }
    std::vector<char> data(size);
    VS_FIXEDFILEINFO* info = nullptr;
    UINT infoLength = 0;
    if (!GetFileVersionInfoA(path, 0, size, data.data()) ||
        !VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&info), &infoLength) ||
        info == nullptr) {
        return UnknownVersion;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", HIWORD(info->dwFileVersionMS),
                  LOWORD(info->dwFileVersionMS), HIWORD(info->dwFileVersionLS),
                  LOWORD(info->dwFileVersionLS));
    return text;
}

} // namespace nkcom
