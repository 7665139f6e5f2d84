// Message boxes on a desktop: QMessageBox titled with the program's name, whose parent is the
// modal dialog that runs when it is asked for (the settings dialog, the name prompt). Also
// serves the boxes of the link library, so its socket failures appear the same way.
#pragma once

#include "base/MessageBoxService.h"

#include <Messaging.h>

#include <string>

namespace nkmidi {

class QtMessageBox : public MessageBoxService, public nkmsg::MessageBoxService {
public:
    explicit QtMessageBox(std::string title) : title_(std::move(title)) {}

    MessageBoxAnswer Show(MessageBoxIcon icon, std::string_view text,
                          MessageBoxButtons buttons = MessageBoxButtons::Ok) override;
    void ShowMessageBox(const char* text) override;

private:
    std::string title_;
};

} // namespace nkmidi
