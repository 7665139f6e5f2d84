// Window 141 on Win32, the monitor: a modeless dialog of the program's resources, created when
// it is first opened, with lamps on its lamp controls, the event list as a list box with the
// template's tab stops as columns, and its logic. Close, Escape and its close box hide it.
#pragma once

#include "app/CMonitorDlg.h"
#include "app/MonitorWindow.h"
#include "win/CLed.h"
#include "win/ModalDialog.h"

#include <array>
#include <functional>

namespace nkmidi {

class Win32MonitorWindow final : public ModalDialog, public MonitorWindow, private MonitorView {
public:
    // created is told the window once it exists, so that the message loop gives it the dialog
    // manager's keys.
    Win32MonitorWindow(MonitorSource& source, MessageBoxService& messageBoxes,
                       std::function<void(HWND)> created);
    ~Win32MonitorWindow() override;

    CMonitorDlg& Logic() { return logic_; }

    // MonitorWindow
    void Open() override;
    bool IsOpen() const override;

private:
    bool OnInitDialog() override;
    void OnControlCommand(int control) override { logic_.OnCommand(control); }
    void OnListSelection(int control) override { logic_.OnSelectionChanged(control); }
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

    void SetLamp(int control, LampColour colour, LampState state, LampShape shape) override;
    void AddListRow(int control, std::span<const std::string> columns) override;
    void RemoveFirstListRows(int control, int count) override;
    void ClearRows(int control) override;
    int SelectedListRow(int control) const override;
    bool IsListAtBottom(int control) const override;
    void ScrollListToBottom(int control) override;
    void StartRefreshTimer(unsigned milliseconds) override;
    void StopRefreshTimer() override;
    void HideWindow() override;
    bool OpenFolder(const std::string& folder) override;

    CMonitorDlg logic_;
    std::function<void(HWND)> created_;
    // CTS, DCD, DSR and RI: controls 1107 to 1110.
    std::array<CLed, 4> lamps_;
};

} // namespace nkmidi
