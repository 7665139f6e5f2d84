// Window 141 in Qt, the monitor, built from its template with lamps in place of the lamp
// controls and the event list's columns at the template's tab stops, and its logic. It is
// modeless: opened from the tray menu, hidden by Close, Escape and its close box.
#pragma once

#include "app/CMonitorDlg.h"
#include "app/MonitorWindow.h"
#include "qt/TemplateDialog.h"

#include <QTimer>

namespace nkmidi {

class QtMonitorWindow final : public TemplateDialog, public MonitorWindow, private MonitorView {
public:
    QtMonitorWindow(MonitorSource& source, MessageBoxService& messageBoxes);

    CMonitorDlg& Logic() { return logic_; }

    // MonitorWindow
    void Open() override;
    bool IsOpen() const override { return isVisible(); }

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void OnControlCommand(int control) override { logic_.OnCommand(control); }
    void OnListSelection(int control) override { logic_.OnSelectionChanged(control); }

    void SetLamp(int control, LampColour colour, LampState state, LampShape shape) override;
    void AddListRow(int control, std::span<const std::string> columns) override;
    void RemoveFirstListRows(int control, int count) override;
    void ClearRows(int control) override;
    int SelectedListRow(int control) const override;
    bool IsListAtBottom(int control) const override;
    void ScrollListToBottom(int control) override;
    void StartRefreshTimer(unsigned milliseconds) override;
    void StopRefreshTimer() override { timer_.stop(); }
    void HideWindow() override { hide(); }
    bool OpenFolder(const std::string& folder) override;

    CMonitorDlg logic_;
    QTimer timer_;
};

} // namespace nkmidi
