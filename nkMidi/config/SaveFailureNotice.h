// Tells the user that the settings could not be saved and why. The program goes on with the
// settings it holds. Of the saves the program makes by itself, only the first failure of a run
// is told, because every later save meets the same cause and would ask for the same answer
// again; a save that the user asked for (Save as, a rename, OK) is answered every time.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace nkmidi {

// What a save that the user asked for says when it fails, from the file's path and the reason
// in words: "The profile "Encore" could not be saved in ...: the file is read-only."
using AskedSaveText = std::function<std::string(std::string_view path, std::string_view reason)>;

class SaveFailureNotice {
public:
    using Teller = std::function<void(const std::string& text)>;

    explicit SaveFailureNotice(Teller tell = {}) : tell_(std::move(tell)) {}

    // The file that could not be written and the reason in words ("the file is read-only").
    // The first report of the run is told; the later ones are not.
    void Report(std::string_view path, std::string_view reason);
    // A failed save that the user asked for: always told, in its own words. The user then knows
    // that the file is not written, so it counts as the run's first report.
    void ReportAsked(const AskedSaveText& text, std::string_view path, std::string_view reason);
    bool Told() const { return told_; }

private:
    Teller tell_;
    bool told_ = false;
};

// The text the user is told when the settings could not be saved; also the answer to a failed
// OK or Apply.
std::string SaveFailureText(std::string_view path, std::string_view reason);

} // namespace nkmidi
