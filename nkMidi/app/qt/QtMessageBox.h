// Message boxes on a desktop: QMessageBox titled with the program's name, whose parent is the
// modal dialog that runs when it is asked for (the settings dialog, the name prompt). Also
// serves the boxes of the link library, so its socket failures appear the same way. Given the
// program's toolkit, the first box starts it.
#pragma once

#include "base/MessageBoxService.h"

#include <Messaging.h>

#include <string>

namespace nkmidi {

class QtToolkit;

class QtMessageBox : public MessageBoxService, public nkmsg::MessageBoxService {
public:
    explicit QtMessageBox(std::string title, QtToolkit* toolkit = nullptr)
        : title_(std::move(title)), toolkit_(toolkit) {}

    MessageBoxAnswer Show(MessageBoxIcon icon, std::string_view text,
                          MessageBoxButtons buttons = MessageBoxButtons::Ok) override;
    void ShowMessageBox(const char* text) override;

private:
    void StartToolkit();

    std::string title_;
    QtToolkit* toolkit_;
};

} // namespace nkmidi
