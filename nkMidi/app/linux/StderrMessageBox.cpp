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
    return buttons == MessageBoxButtons::YesNo ? MessageBoxAnswer::Yes : MessageBoxAnswer::Ok;
}

std::string ApplicationName(const std::string& programPath) {
    std::string name = programPath.substr(programPath.rfind('/') + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        name.resize(dot);
    }
    return name.empty() ? std::string("nkMidi") : name;
}

} // namespace nkmidi
