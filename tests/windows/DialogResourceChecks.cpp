// The program's compiled resources against the tables they are written from: each dialog is
// created by the dialog manager and its controls' ids, classes, styles, texts, tab order and
// positions (through MapDialogRect) are compared; then menu 134, the string table, the icons,
// the lamp bitmap and the version resource.
#include "DialogWineChecks.h"
#include "WindowsTestSupport.h"

#include "res/DialogTemplates.h"
#include "res/Strings.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using wintest::Check;

namespace nkmidi::wintests {

namespace {

std::string Describe(const DialogTemplate& dialog, const ControlTemplate& control) {
    std::string text(control.Text.substr(0, 20));
    std::replace(text.begin(), text.end(), '\n', ' ');
    return "dialog " + std::to_string(dialog.Id) + " control " + std::to_string(control.Id) +
           " \"" + text + "\"";
}

// A place in pixels: position and size.
struct Placement {
    LONG x, y, width, height;
    bool operator==(const Placement&) const = default;
};

// The dialog manager converts a template's position and size each on its own.
Placement DialogUnitsToPixels(HWND dialog, int x, int y, int width, int height) {
    RECT rect{x, y, width, height};
    MapDialogRect(dialog, &rect);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

Placement PlacementOf(HWND dialog, HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

std::string PlacementText(const Placement& place) {
    return std::to_string(place.x) + "," + std::to_string(place.y) + " " +
           std::to_string(place.width) + "x" + std::to_string(place.height);
}

// The style bits that the controls keep as the template gives them: the dialog manager turns
// an edit box's border into a sunken client edge, and a combo box hands its scroll bar to its
// list.
DWORD KeptStyle(const ControlTemplate& control) {
    DWORD style = control.Style & ~WS_VISIBLE;
    if (control.Class == ControlClass::Edit) {
        style &= ~WS_BORDER;
    }
    if (control.Class == ControlClass::ComboBox) {
        style &= ~WS_VSCROLL;
    }
    return style;
}

void CheckControl(HWND dialog, HWND item, const DialogTemplate& dialogTemplate,
                  const ControlTemplate& control) {
    const std::string what = Describe(dialogTemplate, control);
    char className[64] = {};
    GetClassNameA(item, className, sizeof className);
    Check(lstrcmpiA(className, ControlClassName(control.Class)) == 0,
          what + ": class " + className);
    if (control.Id != kNoControlId) {
        Check(GetDlgCtrlID(item) == control.Id, what + ": id");
    }
    const DWORD style = static_cast<DWORD>(GetWindowLongA(item, GWL_STYLE));
    Check((style & KeptStyle(control)) == KeptStyle(control),
          what + ": style " + std::to_string(style));
    if (control.Class == ControlClass::Edit) {
        const DWORD exStyle = static_cast<DWORD>(GetWindowLongA(item, GWL_EXSTYLE));
        Check((exStyle & WS_EX_CLIENTEDGE) != 0 || (style & WS_BORDER) != 0, what + ": bordered");
    }
    Placement expected =
        DialogUnitsToPixels(dialog, control.X, control.Y, control.Width, control.Height);
    Placement actual = PlacementOf(dialog, item);
    // A closed drop-down list is one line high (the template gives its height dropped down),
    // and a static icon takes its icon's size.
    const bool sizeFollowsContent =
        control.Class == ControlClass::ComboBox || (control.Style & SS_TYPEMASK) == SS_ICON;
    if (sizeFollowsContent) {
        actual.height = expected.height;
        if (control.Class != ControlClass::ComboBox) {
            actual.width = expected.width;
        }
    }
    Check(actual == expected,
          what + ": at " + PlacementText(actual) + ", template " + PlacementText(expected));
    if (control.Icon != 0) {
        Check(SendMessageA(item, STM_GETICON, 0, 0) != 0, what + ": shows its icon");
    } else if (control.Class != ControlClass::Edit && control.Class != ControlClass::ComboBox) {
        char text[512] = {};
        GetWindowTextA(item, text, sizeof text);
        Check(text == control.Text, what + ": text \"" + text + "\"");
    }
}

// A dialog procedure that leaves every message to the dialog manager; named, because the
// 32-bit calling convention of a dialog procedure is not that of a lambda.
INT_PTR CALLBACK DefaultDialogProcedure(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

void CheckDialog(const DialogTemplate& dialogTemplate) {
    const std::string name = "dialog " + std::to_string(dialogTemplate.Id);
    const HWND dialog =
        CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(dialogTemplate.Id), nullptr,
                           DefaultDialogProcedure, 0);
    Check(dialog != nullptr, name + ": created from the resources");
    if (dialog == nullptr) {
        return;
    }
    const DWORD style = static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE));
    const DWORD wanted = dialogTemplate.Style & ~(DS_SETFONT | DS_FIXEDSYS | DS_MODALFRAME);
    Check((style & wanted) == wanted, name + ": window style " + std::to_string(style));
    Check(((style & WS_SYSMENU) != 0) == ((dialogTemplate.Style & WS_SYSMENU) != 0),
          name + ": system menu as the template says");
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE));
    Check((exStyle & dialogTemplate.ExStyle) == dialogTemplate.ExStyle, name + ": extended style");
    Check((exStyle & WS_EX_DLGMODALFRAME) != 0, name + ": modal frame");

    char caption[128] = {};
    GetWindowTextA(dialog, caption, sizeof caption);
    Check(caption == dialogTemplate.Caption, name + ": caption \"" + caption + "\"");

    LOGFONTA font{};
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)), sizeof font, &font);
    const HDC screen = GetDC(nullptr);
    const int pointsHeight = -MulDiv(kDialogFontPoints, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    Check(font.lfHeight == pointsHeight, name + ": font height " + std::to_string(font.lfHeight));

    RECT client{};
    GetClientRect(dialog, &client);
    const Placement size =
        DialogUnitsToPixels(dialog, 0, 0, dialogTemplate.Width, dialogTemplate.Height);
    Check(client.right == size.width && client.bottom == size.height,
          name + ": client size " + std::to_string(client.right) + "x" +
              std::to_string(client.bottom) + ", template " + PlacementText(size));

    // The children in creation order, which is the tab order, one for each template entry.
    std::vector<HWND> children;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    Check(children.size() == dialogTemplate.Controls.size(),
          name + ": " + std::to_string(children.size()) + " controls");
    for (std::size_t i = 0; i < children.size() && i < dialogTemplate.Controls.size(); ++i) {
        CheckControl(dialog, children[i], dialogTemplate, dialogTemplate.Controls[i]);
    }
    DestroyWindow(dialog);
}

std::string MenuText(HMENU menu, UINT position) {
    char text[128] = {};
    GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
    return text;
}

void CheckMenu() {
    const HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kTrayMenuId));
    Check(menu != nullptr, "menu 134 loads");
    const HMENU popup = menu != nullptr ? GetSubMenu(menu, 0) : nullptr;
    Check(popup != nullptr, "menu 134: the popup is its first submenu");
    if (popup == nullptr) {
        return;
    }
    HMENU current = popup;
    UINT position = 0;
    HMENU outer = nullptr;
    UINT outerPosition = 0;
    for (const MenuEntry& entry : TrayMenuEntries()) {
        const std::string what = "menu 134 \"" + std::string(entry.Text) + "\"";
        switch (entry.Kind) {
        case MenuEntryKind::Command:
            Check(GetMenuItemID(current, static_cast<int>(position)) ==
                      static_cast<UINT>(entry.Command),
                  what + ": command");
            Check(MenuText(current, position) == entry.Text, what + ": text");
            ++position;
            break;
        case MenuEntryKind::Separator:
            Check((GetMenuState(current, position, MF_BYPOSITION) & MF_SEPARATOR) != 0,
                  "menu 134: separator at " + std::to_string(position));
            ++position;
            break;
        case MenuEntryKind::SubmenuBegin:
            Check(MenuText(current, position) == entry.Text, what + ": submenu text");
            outer = current;
            outerPosition = position + 1;
            current = GetSubMenu(current, static_cast<int>(position));
            position = 0;
            Check(current != nullptr, what + ": is a submenu");
            if (current == nullptr) {
                DestroyMenu(menu);
                return;
            }
            break;
        case MenuEntryKind::SubmenuEnd:
            Check(GetMenuItemCount(current) == static_cast<int>(position),
                  "menu 134: submenu entries");
            current = outer;
            position = outerPosition;
            break;
        }
    }
    Check(GetMenuItemCount(popup) == static_cast<int>(position), "menu 134: popup entries");
    DestroyMenu(menu);
}

void CheckStrings() {
    for (int id = 101; id <= 128; ++id) {
        const std::string_view expected = LoadString(id);
        char text[2048] = {};
        const int length =
            LoadStringA(GetModuleHandleA(nullptr), static_cast<UINT>(id), text, sizeof text);
        Check(std::string_view(text, static_cast<std::size_t>(length)) == expected,
              "string " + std::to_string(id) + (expected.empty() ? " (none)" : ""));
    }
}

void CheckImages() {
    for (const int icon : {130, 131, 132, 133, 140}) {
        for (const int size : {16, 32, 48}) {
            const HANDLE image = LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(icon),
                                            IMAGE_ICON, size, size, LR_DEFAULTCOLOR);
            ICONINFO info{};
            BITMAP bitmap{};
            const bool loaded = image != nullptr && GetIconInfo(static_cast<HICON>(image), &info);
            if (loaded) {
                GetObjectA(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap,
                           &bitmap);
                DeleteObject(info.hbmColor);
                DeleteObject(info.hbmMask);
                DestroyIcon(static_cast<HICON>(image));
            }
            Check(loaded && bitmap.bmWidth == size,
                  "icon " + std::to_string(icon) + " at " + std::to_string(size));
        }
    }
    const HBITMAP lamps = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(137));
    BITMAP bitmap{};
    if (lamps != nullptr) {
        GetObjectA(lamps, sizeof bitmap, &bitmap);
        DeleteObject(lamps);
    }
    Check(bitmap.bmWidth == 48 && bitmap.bmHeight == 128, "bitmap 137 is 48 x 128");
}

void CheckVersion() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    std::vector<char> data(size);
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    const bool read = size != 0 && GetFileVersionInfoA(path, 0, size, data.data()) &&
                      VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&info), &length) &&
                      info != nullptr;
    Check(read && info->dwFileVersionMS == MAKELONG(3, 1) && info->dwFileVersionLS == 0 &&
              info->dwProductVersionMS == MAKELONG(3, 1),
          "version resource 1.3.0.0");
}

} // namespace

void CheckResources() {
    for (const DialogTemplate* dialog : AllDialogTemplates()) {
        CheckDialog(*dialog);
    }
    // What the tables themselves must say, checked apart from them.
    Check(AboutDialogTemplate().Style == 0x900000C8 &&
              AboutDialogTemplate().ExStyle == WS_EX_APPWINDOW,
          "dialog 102: popup without caption, with a taskbar button");
    Check((ComPortErrorDialogTemplate().Style & WS_SYSMENU) == 0,
          "dialog 138: no system menu, so no close box");
    CheckMenu();
    CheckStrings();
    CheckImages();
    CheckVersion();
}

} // namespace nkmidi::wintests
