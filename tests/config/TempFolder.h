// A fresh folder under the system's temporary folder, removed with everything in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace nkmidi::test {

// Gives a test its own folder for as long as the object lives, along with helpers that write and
// read whole files byte for byte.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the X characters inside this buffer, so afterwards the string holds the
        // real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "nkmidi-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~TempFolder() {
        // With an error code, remove_all reports a failed removal there instead of throwing from
        // the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the same folder a second time, possibly while the other object still
    // uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline void WriteFile(const std::string& path, const std::string& content) {
    // The temporary stream is closed at the end of this statement, so the content can be read back
    // at once.
    std::ofstream(path, std::ios::binary) << content;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

} // namespace nkmidi::test
