// Dialog 102 in Qt, built from its template: the About window with the program icon, the title
// label (a CLabel in place of the template's static text), the library version line and the
// notice text.
#pragma once

#include "app/MainWindowView.h"
#include "qt/CLabel.h"
#include "qt/TemplateDialog.h"

namespace nkmidi {

class QtMainWindowView : public TemplateDialog, public MainWindowView {
public:
    QtMainWindowView();
    // Where the clicks and keys go once the main window exists; before, they are ignored.
    void SetEvents(MainWindowEvents* events) { events_ = events; }

    void SetTitle(std::string_view title) override;
    void ShowVersions(std::string_view programLine, std::string_view libraryLine) override;
    void PlaceAboutIcon() override;
    void Show() override { show(); }
    void Hide() override { hide(); }
    bool IsVisible() const override { return isVisible(); }
    void BringToForeground() override;
    void SetStateText(std::string_view text) override;

    QLabel& AboutIcon();
    CLabel& TitleLabel();
    // The state line, a label of the view's own beside the template's controls.
    QLabel& StateLine() { return *stateLine_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    MainWindowEvents* events_ = nullptr;
    QLabel* stateLine_;
};

} // namespace nkmidi
