// Dialog 102 in Qt: the About window with the program icon, the title label, the library
// version line and the notice text, laid out in dialog units.
#pragma once

#include "app/MainWindowView.h"
#include "qt/CLabel.h"

#include <QDialog>
#include <QLabel>

namespace nkmidi {

class QtMainWindowView : public QDialog, public MainWindowView {
public:
    explicit QtMainWindowView(MainWindowEvents& events);

    void SetTitle(std::string_view title) override;
    void ShowVersions(std::string_view programLine, std::string_view libraryLine) override;
    void PlaceAboutIcon() override;
    void Show() override { show(); }
    void Hide() override { hide(); }
    bool IsVisible() const override { return isVisible(); }
    void BringToForeground() override;

    QLabel& AboutIcon() { return icon_; }
    CLabel& TitleLabel() { return title_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    MainWindowEvents& events_;
    QLabel icon_;
    CLabel title_;
    QLabel libraryLine_;
    QLabel notice_;
};

} // namespace nkmidi
