// Tells the user, once per run, that the settings could not be saved and why. The program
// goes on with the settings it holds; only the first failure of a run is told, because every
// later save meets the same cause and would ask for the same answer again.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace nkmidi {

class SaveFailureNotice {
public:
    using Teller = std::function<void(const std::string& text)>;

    explicit SaveFailureNotice(Teller tell = {}) : tell_(std::move(tell)) {}

    // The file that could not be written and the reason in words ("the file is read-only").
    // The first report of the run is told; the later ones are not.
    void Report(std::string_view path, std::string_view reason);
    bool Told() const { return told_; }

private:
    Teller tell_;
    bool told_ = false;
};

// The text the user is told.
std::string SaveFailureText(std::string_view path, std::string_view reason);

} // namespace nkmidi
