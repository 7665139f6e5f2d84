// The About window's contents on Windows, on the controls of dialog 102: the title label
// (1014), the library version line (1044) and the program icon (1045), sized for the screen.
#pragma once

#include "app/MainWindowView.h"
#include "res/ControlIds.h"

#include <windows.h>

#include <functional>
#include <string_view>

namespace nkmidi {

class Win32MainWindowView final : public MainWindowView {
public:
    // emphasizeTitle makes the title label bold and 18 pixels high once its text is set.
    Win32MainWindowView(HINSTANCE instance, HWND window, std::function<void()> emphasizeTitle)
        : instance_(instance), window_(window), emphasizeTitle_(std::move(emphasizeTitle)) {}
    ~Win32MainWindowView() override;
    Win32MainWindowView(const Win32MainWindowView&) = delete;
    Win32MainWindowView& operator=(const Win32MainWindowView&) = delete;

    void SetTitle(std::string_view title) override;
    void ShowVersions(std::string_view programLine, std::string_view libraryLine) override;
    void PlaceAboutIcon() override;
    void Show() override { ShowWindow(window_, SW_SHOW); }
    void Hide() override { ShowWindow(window_, SW_HIDE); }
    bool IsVisible() const override { return IsWindowVisible(window_) != 0; }
    void BringToForeground() override { SetForegroundWindow(window_); }
    void SetStateText(std::string_view text) override;

private:
    HINSTANCE instance_;
    HWND window_;
    std::function<void()> emphasizeTitle_;
    HICON aboutIcon_ = nullptr;
    // The state line, a static control of the view's own, made when first shown.
    HWND stateLine_ = nullptr;
    // Dialog units the window has grown by for the state line.
    int grownUnits_ = 0;
};

} // namespace nkmidi
