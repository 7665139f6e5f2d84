#include "app/qt/QtMonitorWindow.h"

#include "app/qt/QtNotificationArea.h"
#include "base/WindowMessages.h"
#include "qt/CLed.h"
#include "qt/DialogControls.h"
#include "res/ControlIds.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QScrollBar>
#include <QTreeWidget>
#include <QUrl>

namespace nkmidi {

QtMonitorWindow::QtMonitorWindow(MonitorSource& source, MessageBoxService& messageBoxes)
    : TemplateDialog(MonitorDialogTemplate(), nullptr), logic_(*this, source, messageBoxes) {
    for (const int lamp :
         {IdcMonitorCtsLamp, IdcMonitorDcdLamp, IdcMonitorDsrLamp, IdcMonitorRiLamp}) {
        Attach<CLed>(lamp);
    }
    SetListColumns(IdcMonitorEvents, kMonitorColumnStops);
    setWindowIcon(LoadProgramIcon(IconProgram));
    connect(&timer_, &QTimer::timeout, this, [this] { logic_.OnTimer(); });
}

void QtMonitorWindow::Open() {
    if (!isVisible()) {
        show();
        logic_.OnShow();
    }
    raise();
    activateWindow();
}

// Escape, like the Close button, hides the window.
void QtMonitorWindow::reject() {
    logic_.OnCommand(IdcCancel);
}

void QtMonitorWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    logic_.OnCommand(IdcCancel);
}

void QtMonitorWindow::SetLamp(int control, LampColour colour, LampState state, LampShape shape) {
    if (auto* lamp = ControlAs<CLed>(control)) {
        lamp->SetLamp(colour, state, shape);
    }
}

void QtMonitorWindow::AddListRow(int control, std::span<const std::string> columns) {
    auto* list = ControlAs<QTreeWidget>(control);
    if (list == nullptr) {
        return;
    }
    auto* item = new QTreeWidgetItem();
    for (std::size_t column = 0; column < columns.size(); ++column) {
        item->setText(static_cast<int>(column), ToQString(columns[column]));
    }
    list->addTopLevelItem(item);
}

void QtMonitorWindow::RemoveFirstListRows(int control, int count) {
    if (auto* list = ControlAs<QTreeWidget>(control)) {
        for (int n = 0; n < count && list->topLevelItemCount() > 0; ++n) {
            delete list->takeTopLevelItem(0);
        }
    }
}

void QtMonitorWindow::ClearRows(int control) {
    if (auto* list = ControlAs<QTreeWidget>(control)) {
        list->clear();
    }
}

int QtMonitorWindow::SelectedListRow(int control) const {
    const auto* list = ControlAs<QTreeWidget>(control);
    if (list == nullptr) {
        return -1;
    }
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->indexOfTopLevelItem(selected.front());
}

bool QtMonitorWindow::IsListAtBottom(int control) const {
    const auto* list = ControlAs<QTreeWidget>(control);
    if (list == nullptr) {
        return true;
    }
    const QScrollBar* bar = list->verticalScrollBar();
    return bar->value() >= bar->maximum();
}

void QtMonitorWindow::ScrollListToBottom(int control) {
    if (auto* list = ControlAs<QTreeWidget>(control)) {
        list->scrollToBottom();
    }
}

void QtMonitorWindow::StartRefreshTimer(unsigned milliseconds) {
    timer_.start(static_cast<int>(milliseconds));
}

bool QtMonitorWindow::OpenFolder(const std::string& folder) {
    const QString path = ToQString(folder);
    return QDir(path).exists() && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace nkmidi
