#include "app/qt/QtMainWindowView.h"

#include "app/AboutBox.h"
#include "app/qt/QtNotificationArea.h"
#include "base/WindowMessages.h"
#include "qt/DialogControls.h"
#include "res/ControlIds.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>

namespace nkmidi {

QtMainWindowView::QtMainWindowView()
    : TemplateDialog(AboutDialogTemplate(), nullptr), stateLine_(new QLabel(this)) {
    const DialogUnits units = Units();
    stateLine_->setGeometry(
        units.Rect(kStateLine.X, kStateLine.Y, kStateLine.Width, kStateLine.Height));
    stateLine_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    stateLine_->setWordWrap(true);
    stateLine_->hide();
    Attach<CLabel>(IdcTitleLabel);
    setWindowIcon(LoadProgramIcon(IconProgram));
    // The template's icon, until PlaceAboutIcon sizes it for the screen.
    const auto& controls = Template().Controls;
    const auto icon =
        std::find_if(controls.begin(), controls.end(),
                     [](const ControlTemplate& control) { return control.Icon != 0; });
    AboutIcon().setPixmap(LoadProgramIcon(icon->Icon).pixmap(AboutIcon().size()));
}

QLabel& QtMainWindowView::AboutIcon() {
    return *ControlAs<QLabel>(IdcAboutIcon);
}

CLabel& QtMainWindowView::TitleLabel() {
    return *ControlAs<CLabel>(IdcTitleLabel);
}

void QtMainWindowView::SetTitle(std::string_view title) {
    setWindowTitle(ToQString(title));
}

void QtMainWindowView::ShowVersions(std::string_view programLine, std::string_view libraryLine) {
    TitleLabel().setText(ToQString(programLine));
    TitleLabel().SetBoldWeight();
    TitleLabel().SetFontHeight(-18);
    ControlAs<QLabel>(IdcLibraryVersion)->setText(ToQString(libraryLine));
}

// Sizes the icon for the screen's resolution and the window's current height, so the window needs
// its final height before this call. Without a screen, 96 dpi is assumed.
void QtMainWindowView::PlaceAboutIcon() {
    const QScreen* screen = this->screen();
    const int dpi = screen != nullptr ? static_cast<int>(screen->logicalDotsPerInchY()) : 96;
    const IconPlacement placement = AboutIconPlacement(dpi, height());
    const QPixmap pixmap = LoadProgramIcon(IconProgram).pixmap(placement.size, placement.size);
    // With no image to show, the icon set by the constructor keeps its picture and place.
    if (pixmap.isNull()) {
        return;
    }
    AboutIcon().setPixmap(pixmap);
    // Only the top and the size change; the horizontal position stays the template's.
    AboutIcon().setGeometry(AboutIcon().x(), placement.top, placement.size, placement.size);
}

void QtMainWindowView::BringToForeground() {
    raise();
    activateWindow();
}

void QtMainWindowView::SetStateText(std::string_view text) {
    const DialogUnits units = Units();
    const int grow = StateLineHeight(text);
    const int height = Template().Height + grow;
    stateLine_->setGeometry(units.Rect(kStateLine.X, kStateLine.Y, kStateLine.Width,
                                       std::max(grow, kStateLine.Height)));
    stateLine_->setText(ToQString(text));
    stateLine_->setVisible(!text.empty());
    setFixedSize(units.X(Template().Width), units.Y(height));
}

void QtMainWindowView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && events_ != nullptr) {
        events_->OnLeftButtonDown();
    }
    QDialog::mousePressEvent(event);
}

void QtMainWindowView::contextMenuEvent(QContextMenuEvent* event) {
    // Accepted even without a receiver, so the event does not travel on to a parent widget.
    event->accept();
    if (events_ != nullptr) {
        events_->OnContextMenu();
    }
}

void QtMainWindowView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    // Key_Return is the main key and Key_Enter the keypad's; both confirm.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (events_ != nullptr) {
            events_->OnOK();
        }
        break;
    // QDialog would reject and hide the window on Escape, so the key is not passed on.
    case Qt::Key_Escape:
        if (events_ != nullptr) {
            events_->OnCancel();
        }
        break;
    default:
        QDialog::keyPressEvent(event);
    }
}

void QtMainWindowView::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps Qt from closing the window itself; a close request is treated just
    // like Escape.
    event->ignore();
    if (events_ != nullptr) {
        events_->OnCancel();
    }
}

} // namespace nkmidi
