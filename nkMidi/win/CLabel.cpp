#include "win/CLabel.h"

#include <shellapi.h>

#include <vector>

namespace nkmidi {

CLabel::CLabel()
    : textColour_(GetSysColor(COLOR_WINDOWTEXT)),
      background_(CreateSolidBrush(GetSysColor(COLOR_BTNFACE))) {
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof description_, &description_);
    font_ = CreateFontIndirectA(&description_);
}

CLabel::~CLabel() {
    Detach();
    DeleteObject(font_);
    DeleteObject(background_);
}

void CLabel::SetBoldWeight() {
    description_.lfWeight = FW_BOLD;
    RebuildFont();
}

void CLabel::SetFontHeight(int height) {
    description_.lfHeight = height;
    RebuildFont();
}

// The static control draws its text with the font it was given, so the new font is also
// handed to it; the colour request selects it into the context as well.
void CLabel::RebuildFont() {
    const HFONT old = font_;
    font_ = CreateFontIndirectA(&description_);
    if (Handle() != nullptr) {
        SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    DeleteObject(old);
}

HBRUSH CLabel::OnParentCtlColor(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message < WM_CTLCOLORMSGBOX || message > WM_CTLCOLORSTATIC) {
        return nullptr;
    }
    auto* label = dynamic_cast<CLabel*>(FromHandle(reinterpret_cast<HWND>(lParam)));
    if (label == nullptr) {
        return nullptr;
    }
    if (message == WM_CTLCOLORSTATIC) {
        const HDC dc = reinterpret_cast<HDC>(wParam);
        SelectObject(dc, label->font_);
        SetTextColor(dc, label->textColour_);
        SetBkMode(dc, TRANSPARENT);
    }
    return label->background_;
}

// A left press opens the label's text with the shell; the link cursor shows over it. Both
// need the notify style and a cursor, which this program's labels do not have.
LRESULT CLabel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN) {
        std::vector<char> text(static_cast<std::size_t>(GetWindowTextLengthA(Handle())) + 1);
        GetWindowTextA(Handle(), text.data(), static_cast<int>(text.size()));
        ShellExecuteA(nullptr, "open", text.data(), nullptr, nullptr, SW_SHOWNORMAL);
    } else if (message == WM_SETCURSOR && linkCursor_ != nullptr) {
        SetCursor(linkCursor_);
        return TRUE;
    }
    return CallClassProc(message, wParam, lParam);
}

} // namespace nkmidi
