#include "config/SaveFailureNotice.h"

#include "res/Strings.h"

namespace nkmidi {

void SaveFailureNotice::Report(std::string_view path, std::string_view reason) {
    if (told_) {
        return;
    }
    // Set before the callback, so a report made from inside it returns at once.
    told_ = true;
    if (tell_) {
        tell_(SaveFailureText(path, reason));
    }
}

void SaveFailureNotice::ReportAsked(const AskedSaveText& text, std::string_view path,
                                    std::string_view reason) {
    told_ = true;
    if (tell_) {
        tell_(text(path, reason));
    }
}

std::string SaveFailureText(std::string_view path, std::string_view reason) {
    return FormatString("The settings could not be saved in %s: %s.\n\nnkMidi goes on with the "
                        "settings as they are now; they are not kept for its next start.",
                        {path, reason});
}

} // namespace nkmidi
