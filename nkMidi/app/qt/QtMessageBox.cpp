#include "app/qt/QtMessageBox.h"

#include "app/qt/QtToolkit.h"

#include <QApplication>
#include <QMessageBox>

namespace nkmidi {

namespace {

// The box's icon for each MessageBoxIcon, in the order of its values.
constexpr QMessageBox::Icon kIcons[] = {QMessageBox::Critical, QMessageBox::Warning,
                                        QMessageBox::Information, QMessageBox::Question};

} // namespace

void QtMessageBox::StartToolkit() {
    if (toolkit_ != nullptr) {
        toolkit_->Start();
    }
}

MessageBoxAnswer QtMessageBox::Show(MessageBoxIcon icon, std::string_view text,
                                    MessageBoxButtons buttons) {
    StartToolkit();
    // Modal to the dialog that runs (the settings dialog, the name prompt), so that the window
    // that asked is the one that waits.
    QMessageBox box(QApplication::activeModalWidget());
    box.setWindowTitle(QString::fromLocal8Bit(title_.c_str()));
    box.setText(QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())));
    box.setIcon(kIcons[static_cast<std::size_t>(icon)]);
    if (buttons == MessageBoxButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? MessageBoxAnswer::Yes : MessageBoxAnswer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return MessageBoxAnswer::Ok;
}

void QtMessageBox::ShowMessageBox(const char* text) {
    StartToolkit();
    QMessageBox box(QMessageBox::NoIcon, QString::fromLocal8Bit(title_.c_str()),
                    QString::fromLocal8Bit(text), QMessageBox::Ok,
                    QApplication::activeModalWidget());
    box.exec();
}

} // namespace nkmidi
