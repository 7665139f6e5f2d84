// Message boxes where nobody can answer them: each box's kind and text go to standard error
// and the box gives its default answer. The Qt main window brings real boxes for a desktop.
#pragma once

#include <ostream>
#include <string>

#include "base/MessageBoxService.h"

namespace nkmidi {

class StderrMessageBox : public MessageBoxService {
public:
    // title: the program's name, which titles every box.
    StderrMessageBox(std::string title, std::ostream& out) : title_(std::move(title)), out_(out) {}

    MessageBoxAnswer Show(MessageBoxIcon icon, std::string_view text,
                          MessageBoxButtons buttons = MessageBoxButtons::Ok) override;

private:
    std::string title_;
    std::ostream& out_;
};

} // namespace nkmidi
