/*
 * Works out the per-user configuration and log folders from environment variables and answers a
 * few file questions through POSIX calls. Each folder lookup tries its XDG variable, then HOME,
 * then the user's entry in the password database, and gives no value when none of them holds an
 * absolute path. The log folder carries the program's own subfolder, while the configuration
 * folder comes back without one.
 */
#include "app/linux/LinuxFolderSystem.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace nkmidi {

namespace {

std::optional<std::string> AbsoluteEnvironmentFolder(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') {
        return std::nullopt;
    }
    return std::string(value);
}

std::optional<std::string> HomeFolder() {
    if (auto home = AbsoluteEnvironmentFolder("HOME")) {
        return home;
    }
    // The strings of entry point into this buffer, so it has to live until pw_dir is copied.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return std::string(found->pw_dir);
    }
    return std::nullopt;
}

// "/home/a//" becomes "/home/a". The root alone becomes empty, so that adding "/.config" gives
// "/.config" and not "//.config".
std::string WithoutTrailingSlashes(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder == "/" ? std::string() : folder;
}

} // namespace

std::optional<std::string> LinuxFolderSystem::ApplicationDataFolder() {
    // A relative $XDG_CONFIG_HOME is invalid and ignored, as the base directory rules say.
    if (auto configHome = AbsoluteEnvironmentFolder("XDG_CONFIG_HOME")) {
        return WithoutTrailingSlashes(*configHome);
    }
    if (auto home = HomeFolder()) {
        return WithoutTrailingSlashes(*home) + "/.config";
    }
    return std::nullopt;
}

std::optional<std::string> LinuxFolderSystem::LogFolder() {
    if (auto stateHome = AbsoluteEnvironmentFolder("XDG_STATE_HOME")) {
        return WithoutTrailingSlashes(*stateHome) + "/nkMidi";
    }
    if (auto home = HomeFolder()) {
        return WithoutTrailingSlashes(*home) + "/.local/state/nkMidi";
    }
    return std::nullopt;
}

std::string LinuxFolderSystem::ProgramPath() {
    std::vector<char> buffer(4096);
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink cuts a long path without an error and adds no terminating zero, so a completely
    // filled buffer counts as a failure.
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) {
        return {};
    }
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

bool LinuxFolderSystem::Exists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

void LinuxFolderSystem::CreateFolder(const std::string& path) {
    ::mkdir(path.c_str(), 0777);
}

} // namespace nkmidi
