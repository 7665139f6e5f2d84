#include "app/qt/WaitingDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace nkmidi {

void EndWaitingDialogs() {
    // A popup that does not close on request would otherwise be met again and again.
    for (int i = 0; i < 8; ++i) {
        QWidget* popup = QApplication::activePopupWidget();
        if (popup == nullptr) {
            break;
        }
        popup->close();
    }
    std::vector<QPointer<QDialog>> waiting;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog != nullptr && dialog->isVisible() && dialog->isModal()) {
            waiting.emplace_back(dialog);
        }
    }
    for (const QPointer<QDialog>& dialog : waiting) {
        if (dialog) {
            dialog->done(QDialog::Rejected);
        }
    }
}

} // namespace nkmidi
