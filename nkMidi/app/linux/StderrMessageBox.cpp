/*
 * Writes each box to the given stream as a title line with its kind, followed by the text, and
 * returns at once.
 */
#include "app/linux/StderrMessageBox.h"

namespace nkmidi {

namespace {

const char* IconName(MessageBoxIcon icon) {
    switch (icon) {
    case MessageBoxIcon::Error:
        return "error";
    case MessageBoxIcon::Warning:
        return "warning";
    case MessageBoxIcon::Question:
        return "question";
    case MessageBoxIcon::Information:
        break;
    }
    return "information";
}

} // namespace

MessageBoxAnswer StderrMessageBox::Show(MessageBoxIcon icon, std::string_view text,
                                        MessageBoxButtons buttons) {
    out_ << title_ << " [" << IconName(icon) << "]\n" << text << "\n";
    out_.flush();
    // A yes/no question counts as answered with Yes, so callers go on as if the user had agreed.
    return buttons == MessageBoxButtons::YesNo ? MessageBoxAnswer::Yes : MessageBoxAnswer::Ok;
}

} // namespace nkmidi
