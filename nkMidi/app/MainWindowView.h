// The main window's face: dialog 102, the About window. The hub drives it; the view reports
// the user's clicks and keys back.
#pragma once

#include <string_view>

namespace nkmidi {

class MainWindowEvents {
public:
    virtual ~MainWindowEvents() = default;
    virtual void OnLeftButtonDown() = 0;
    virtual void OnOK() = 0;     // Enter
    virtual void OnCancel() = 0; // Escape and the close request
    // A right click in the window, which opens the tray's menu there.
    virtual void OnContextMenu() = 0;
};

class MainWindowView {
public:
    virtual ~MainWindowView() = default;
    virtual void SetTitle(std::string_view title) = 0;
    virtual void ShowVersions(std::string_view programLine, std::string_view libraryLine) = 0;
    // Sizes the About icon for the screen and centres it vertically.
    virtual void PlaceAboutIcon() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsVisible() const = 0;
    virtual void BringToForeground() = 0;
    // A line of the window's own below the About contents, shown while the window stands in
    // for the tray icon: the program's state, as the icon's tip tells it. Empty: no line.
    virtual void SetStateText(std::string_view text) = 0;
};

} // namespace nkmidi
