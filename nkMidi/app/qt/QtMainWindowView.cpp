#include "app/qt/QtMainWindowView.h"

#include "app/AboutBox.h"
#include "app/qt/QtNotificationArea.h"
#include "base/WindowMessages.h"
#include "qt/DialogUnits.h"
#include "res/DialogTemplates.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

namespace nkmidi {

namespace {

QString FromLocal(std::string_view text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QtMainWindowView::QtMainWindowView(MainWindowEvents& events)
    : QDialog(nullptr, Qt::Window | Qt::FramelessWindowHint), events_(events), icon_(this),
      title_(this), libraryLine_(this), notice_(this) {
    setWindowIcon(LoadProgramIcon(IconProgram));
    const DialogUnits units(font());
    setFixedSize(units.X(233), units.Y(54));
    icon_.setGeometry(units.Rect(7, 12, 32, 30));
    icon_.setPixmap(LoadProgramIcon(IconProgram).pixmap(units.X(32), units.Y(30)));
    title_.setGeometry(units.Rect(45, 7, 181, 11));
    title_.setText(QStringLiteral("nkMidi"));
    libraryLine_.setGeometry(units.Rect(46, 20, 180, 8));
    notice_.setGeometry(units.Rect(46, 29, 180, 19));
    notice_.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    notice_.setText(FromLocal(kAboutNotice));
}

void QtMainWindowView::SetTitle(std::string_view title) {
    setWindowTitle(FromLocal(title));
}

void QtMainWindowView::ShowVersions(std::string_view programLine, std::string_view libraryLine) {
    title_.setText(FromLocal(programLine));
    title_.SetBoldWeight();
    title_.SetFontHeight(-18);
    libraryLine_.setText(FromLocal(libraryLine));
}

void QtMainWindowView::PlaceAboutIcon() {
    const QScreen* screen = this->screen();
    const int dpi = screen != nullptr ? static_cast<int>(screen->logicalDotsPerInchY()) : 96;
    const IconPlacement placement = AboutIconPlacement(dpi, height());
    const QPixmap pixmap = LoadProgramIcon(IconProgram).pixmap(placement.size, placement.size);
    if (pixmap.isNull()) {
        return;
    }
    icon_.setPixmap(pixmap);
    icon_.setGeometry(icon_.x(), placement.top, placement.size, placement.size);
}

void QtMainWindowView::BringToForeground() {
    raise();
    activateWindow();
}

void QtMainWindowView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        events_.OnLeftButtonDown();
    }
    QDialog::mousePressEvent(event);
}

void QtMainWindowView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    events_.OnContextMenu();
}

void QtMainWindowView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        events_.OnOK();
        break;
    case Qt::Key_Escape:
        events_.OnCancel();
        break;
    default:
        QDialog::keyPressEvent(event);
    }
}

void QtMainWindowView::closeEvent(QCloseEvent* event) {
    event->ignore();
    events_.OnCancel();
}

} // namespace nkmidi
