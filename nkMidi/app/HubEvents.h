// The main window's view, its window and the tray icon are built before the hub they report
// to; they report through this, which hands everything on once the hub exists.
#pragma once

#include "app/CnkMidiDlg.h"

namespace nkmidi {

class HubEvents : public MainWindowEvents, public TrayOwner {
public:
    CnkMidiDlg* hub = nullptr;

    std::intptr_t HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
        return hub != nullptr ? hub->HandleMessage(message, wParam, lParam) : 0;
    }
    void OnLeftButtonDown() override { hub->OnLeftButtonDown(); }
    void OnOK() override { hub->OnOK(); }
    void OnCancel() override { hub->OnCancel(); }
    void OnContextMenu() override { hub->OnContextMenu(); }
    bool HasMainWindow() const override { return hub != nullptr && hub->HasMainWindow(); }
    void BringToForeground() override { hub->BringToForeground(); }
    void PostCommand(int command) override { hub->PostCommand(command); }
    void PostNull() override { hub->PostNull(); }
};

} // namespace nkmidi
