/*
 * Decides whether a path is a terminal device by looking its device number up in the kernel's list
 * of tty drivers. IsTtyDevice examines the path first, then reads the table file, has
 * ParseTtyDrivers turn its lines into ranges of numbers and lets IsTtyDeviceNumber search them.
 * The table is read anew for each character device asked about; nothing is kept between calls.
 */
#include "switches/linux/TtyDrivers.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace nkmidi {

namespace {

bool ReadNumber(std::string_view text, unsigned& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is not a digit, so the end check rejects text
    // such as "4x". Empty text and numbers too large for unsigned come back as an error.
    return error == std::errc() && end == text.data() + text.size();
}

// "64" or "64-111".
bool ReadMinorRange(std::string_view text, TtyDeviceRange& range) {
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        // A single number is a range of one: "64" gives 64 to 64.
        return ReadNumber(text, range.FirstMinor) && ReadNumber(text, range.LastMinor);
    }
    return ReadNumber(text.substr(0, dash), range.FirstMinor) &&
           ReadNumber(text.substr(dash + 1), range.LastMinor) &&
           range.FirstMinor <= range.LastMinor;
}

} // namespace

std::vector<TtyDeviceRange> ParseTtyDrivers(std::string_view table) {
    std::vector<TtyDeviceRange> ranges;
    std::istringstream lines{std::string(table)};
    std::string line;
    while (std::getline(lines, line)) {
        // Name, default node, major, minor range, type; the name may hold blanks, so the
        // fields are counted from the end.
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;) {
            words.push_back(word);
        }
        if (words.size() < 5) {
            continue;
        }
        TtyDeviceRange range;
        const std::size_t last = words.size() - 1;
        // For "serial /dev/ttyS 4 64-111 serial" last is 4, so word 2 gives major 4 and word 3 the
        // minors 64 to 111.
        if (ReadNumber(words[last - 2], range.Major) && ReadMinorRange(words[last - 1], range)) {
            ranges.push_back(range);
        }
    }
    return ranges;
}

bool IsTtyDeviceNumber(const std::vector<TtyDeviceRange>& ranges, unsigned major, unsigned minor) {
    for (const TtyDeviceRange& range : ranges) {
        if (range.Major == major && minor >= range.FirstMinor && minor <= range.LastMinor) {
            return true;
        }
    }
    return false;
}

bool IsTtyDevice(const std::filesystem::path& path, const std::filesystem::path& ttyDriversFile) {
    struct stat status {};
    // stat follows links, so a link is judged by the device it leads to.
    if (::stat(path.c_str(), &status) != 0 || !S_ISCHR(status.st_mode)) {
        return false;
    }
    std::ifstream file(ttyDriversFile);
    std::ostringstream table;
    table << file.rdbuf();
    const auto ranges = ParseTtyDrivers(table.str());
    // Where the system hides its table, a character device is taken at its word: the open
    // still refuses one without modem lines.
    return ranges.empty() ||
           IsTtyDeviceNumber(ranges, major(status.st_rdev), minor(status.st_rdev));
}

} // namespace nkmidi
