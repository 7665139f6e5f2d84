// The program's compiled resources against the tables they are written from: each dialog is
// created by the dialog manager and its controls' ids, classes, styles, texts, tab order and
// positions (through MapDialogRect) are compared, and the size and the positions also against
// the documented layout written out below; then menu 134, the string table, the icons, the lamp
// bitmap and the version resource.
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

// Names a control in check messages: the text is cut to 20 characters and its line breaks become
// spaces, so that a message stays on one line.
std::string Describe(const DialogTemplate& dialog, const ControlTemplate& control) {
    std::string text(control.Text.substr(0, 20));
    std::replace(text.begin(), text.end(), '\n', ' ');
    return "dialog " + std::to_string(dialog.Id) + " control " + std::to_string(control.Id) +
           " \"" + text + "\"";
}

// A place in pixels: position and size.
struct Placement {
    LONG x, y, width, height;
    // All four values must match to the pixel; there is no tolerance.
    bool operator==(const Placement&) const = default;
};

// The dialog manager converts a template's position and size each on its own.
Placement DialogUnitsToPixels(HWND dialog, int x, int y, int width, int height) {
    // Width and height go in as right and bottom so that each is rounded by itself. With 6 pixels
    // to 4 horizontal units, 7 units become 11 pixels but 14 become 21, so at x 7 a width of 7
    // taken as the difference of two converted edges would be 10 instead of 11.
    RECT rect{x, y, width, height};
    MapDialogRect(dialog, &rect);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// The window rectangle comes in screen coordinates. Both corners are mapped into the dialog's
// client area, the origin that template positions count from, and the size is then taken from
// their difference.
Placement PlacementOf(HWND dialog, HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// Writes a place as position, then size: 7, 12, 32, 30 becomes "7,12 32x30".
std::string PlacementText(const Placement& place) {
    return std::to_string(place.x) + "," + std::to_string(place.y) + " " +
           std::to_string(place.width) + "x" + std::to_string(place.height);
}

// The documented layout of the five dialogs in dialog units: each dialog's size and each
// control's id (-1 for none), position and size, in template order, which is the tab order.
struct DocumentedControl {
    int id, x, y, width, height;
};
struct DocumentedDialog {
    int id, width, height;
    std::vector<DocumentedControl> controls;
};
// The table is built on the first call and then kept, so references and iterators into it stay
// valid between calls. It repeats numbers that the templates also hold, on purpose: a wrong number
// in a template that has reached the resources too still fails against this table.
const std::vector<DocumentedDialog>& DocumentedDialogs() {
    static const std::vector<DocumentedDialog> dialogs = {
        {102,
         233,
         54,
         {{1045, 7, 12, 32, 30},
          {1014, 45, 7, 181, 11},
          {1044, 46, 20, 180, 8},
          {-1, 46, 29, 180, 19}}},
        {103,
         477,
         282,
         {{-1, 7, 7, 224, 98},      {1001, 23, 21, 191, 10},   {1002, 23, 34, 191, 10},
          {1003, 23, 47, 191, 10},  {1004, 23, 60, 191, 10},   {1005, 23, 73, 191, 10},
          {1006, 14, 88, 198, 10},  {-1, 7, 109, 224, 143},    {1023, 23, 127, 195, 10},
          {-1, 30, 146, 17, 8},     {1024, 50, 143, 70, 30},   {1025, 123, 143, 50, 13},
          {-1, 178, 145, 25, 8},    {1026, 205, 143, 15, 12},  {1027, 29, 162, 106, 10},
          {1037, 150, 162, 8, 8},   {1028, 164, 162, 51, 10},  {1029, 29, 175, 107, 10},
          {1038, 150, 175, 8, 8},   {1030, 164, 175, 51, 10},  {1031, 29, 188, 107, 10},
          {1039, 150, 188, 8, 8},   {1032, 164, 188, 51, 10},  {1033, 29, 201, 105, 10},
          {1040, 150, 201, 8, 8},   {1034, 164, 201, 51, 10},  {1035, 29, 222, 131, 10},
          {1036, 29, 235, 136, 10}, {-1, 239, 7, 231, 245},    {-1, 250, 14, 212, 60},
          {-1, 256, 31, 74, 8},     {1007, 336, 29, 72, 13},   {1010, 412, 29, 43, 13},
          {-1, 256, 45, 74, 8},     {1008, 336, 43, 32, 12},   {1011, 412, 43, 43, 13},
          {-1, 256, 59, 74, 8},     {1009, 336, 57, 71, 12},   {1012, 412, 57, 43, 13},
          {-1, 249, 82, 213, 59},   {-1, 257, 94, 74, 8},      {1016, 335, 93, 71, 12},
          {1017, 411, 92, 43, 13},  {-1, 256, 110, 74, 8},     {1013, 335, 107, 71, 12},
          {-1, 255, 124, 74, 8},    {1014, 335, 122, 119, 12}, {-1, 249, 149, 213, 45},
          {1501, 254, 159, 50, 14}, {1502, 305, 159, 50, 14},  {1503, 356, 159, 50, 14},
          {1504, 407, 159, 50, 14}, {1505, 254, 175, 50, 14},  {1506, 306, 175, 50, 14},
          {1507, 356, 175, 50, 14}, {1508, 408, 175, 50, 14},  {-1, 249, 203, 213, 44},
          {1601, 254, 215, 50, 14}, {1602, 305, 215, 50, 14},  {1603, 356, 215, 50, 14},
          {1604, 407, 215, 50, 14}, {1605, 254, 230, 50, 14},  {1606, 306, 230, 50, 14},
          {1607, 356, 230, 50, 14}, {1608, 408, 230, 50, 14},  {2000, 7, 263, 224, 8},
          {2, 310, 259, 50, 16},    {1000, 365, 259, 50, 16},  {1, 420, 259, 50, 16}}},
        {138,
         304,
         98,
         {{1, 106, 62, 91, 29},
          {2, 205, 62, 91, 29},
          {1041, 7, 62, 91, 29},
          {-1, 38, 25, 259, 27},
          {1042, 7, 7, 20, 20},
          {1043, 38, 7, 259, 8}}},
        {139,
         186,
         72,
         {{1054, 7, 7, 172, 19},
          {1053, 7, 32, 172, 12},
          {1, 39, 51, 50, 14},
          {2, 101, 51, 50, 14}}},
        {141,
         440,
         271,
         {{-1, 9, 7, 40, 8},         {-1, 61, 7, 60, 8},       {-1, 146, 7, 36, 8},
          {-1, 188, 7, 60, 8},       {-1, 276, 7, 60, 8},      {1101, 7, 17, 426, 140},
          {1102, 7, 161, 60, 14},    {1103, 71, 161, 50, 14},  {1104, 125, 161, 70, 14},
          {-1, 7, 180, 290, 84},     {1105, 13, 191, 278, 56}, {1106, 13, 250, 278, 8},
          {-1, 303, 180, 130, 30},   {1107, 311, 194, 8, 8},   {-1, 321, 194, 18, 8},
          {1108, 341, 194, 8, 8},    {-1, 351, 194, 18, 8},    {1109, 371, 194, 8, 8},
          {-1, 381, 194, 18, 8},     {1110, 401, 194, 8, 8},   {-1, 411, 194, 16, 8},
          {1111, 305, 222, 126, 10}, {2, 383, 250, 50, 14}}},
    };
    return dialogs;
}

// Where a control is, comparable with expected: a closed drop-down list is one line high (its
// documented height is the dropped-down one), and a static icon takes its icon's size.
Placement ComparablePlacement(HWND dialog, HWND control, const Placement& expected) {
    Placement actual = PlacementOf(dialog, control);
    char className[64] = {};
    GetClassNameA(control, className, sizeof className);
    const bool comboBox = lstrcmpiA(className, "ComboBox") == 0;
    // The type of a static control is a number in the low style bits, not a set of flags, so it
    // must be masked out and compared whole. SS_ICON is 3, which shares its bits with SS_CENTER
    // (1) and SS_RIGHT (2).
    const bool icon = lstrcmpiA(className, "Static") == 0 &&
                      (GetWindowLongA(control, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
    // Copying the expected value into the actual one takes it out of the comparison: a combo box
    // is still compared by position and width, an icon by position alone.
    if (comboBox || icon) {
        actual.height = expected.height;
    }
    if (icon) {
        actual.width = expected.width;
    }
    return actual;
}

// Pairs the dialog's children with the documented controls by index, so children must be in
// creation order, as CheckDialog collects them. One control too many or missing in the middle
// therefore makes the ones after it fail as well.
void CheckDocumentedLayout(HWND dialog, int id, const std::vector<HWND>& children) {
    const auto& dialogs = DocumentedDialogs();
    const auto documented = std::find_if(dialogs.begin(), dialogs.end(),
                                         [id](const DocumentedDialog& d) { return d.id == id; });
    const std::string name = "dialog " + std::to_string(id) + " as documented";
    Check(documented != dialogs.end(), name + ": has a documented layout");
    if (documented == dialogs.end()) {
        return;
    }
    RECT client{};
    GetClientRect(dialog, &client);
    // The dialog's size is converted from the origin like a control's, and it is the client area,
    // without frame or caption, that must equal it.
    const Placement size = DialogUnitsToPixels(dialog, 0, 0, documented->width, documented->height);
    Check(client.right == size.width && client.bottom == size.height, name + ": client size");
    Check(children.size() == documented->controls.size(),
          name + ": " + std::to_string(documented->controls.size()) + " controls");
    // Stops at the shorter of the two lists; a difference in length has already been reported by
    // the check above.
    for (std::size_t i = 0; i < children.size() && i < documented->controls.size(); ++i) {
        const DocumentedControl& control = documented->controls[i];
        const std::string what =
            name + " control " + std::to_string(i) + " (" + std::to_string(control.id) + ")";
        // A control documented with -1 is held only to its place, since it has no id worth
        // comparing.
        if (control.id != -1) {
            Check(GetDlgCtrlID(children[i]) == control.id, what + ": id");
        }
        const Placement expected =
            DialogUnitsToPixels(dialog, control.x, control.y, control.width, control.height);
        const Placement actual = ComparablePlacement(dialog, children[i], expected);
        Check(actual == expected,
              what + ": at " + PlacementText(actual) + ", documented " + PlacementText(expected));
    }
}

// The style bits that the controls keep as the template gives them: the dialog manager turns
// the border of an edit box and of a list box into a sunken client edge, a combo box hands its
// scroll bar to its list, and a list box shows its scroll bar only while its rows overflow.
DWORD KeptStyle(const ControlTemplate& control) {
    // Visibility is left out of the comparison, so whether a control is shown or hidden does not
    // decide the style check.
    DWORD style = control.Style & ~WS_VISIBLE;
    if (control.Class == ControlClass::Edit || control.Class == ControlClass::ListBox) {
        style &= ~WS_BORDER;
    }
    if (control.Class == ControlClass::ComboBox || control.Class == ControlClass::ListBox) {
        style &= ~WS_VSCROLL;
    }
    return style;
}

// Compares one created control with its template entry. CheckDialog pairs the two by tab order, so
// the id is something to verify here and not the way the control is found.
void CheckControl(HWND dialog, HWND item, const DialogTemplate& dialogTemplate,
                  const ControlTemplate& control) {
    const std::string what = Describe(dialogTemplate, control);
    char className[64] = {};
    GetClassNameA(item, className, sizeof className);
    // Window class names do not depend on case, hence the comparison without it.
    Check(lstrcmpiA(className, ControlClassName(control.Class)) == 0,
          what + ": class " + className);
    if (control.Id != kNoControlId) {
        Check(GetDlgCtrlID(item) == control.Id, what + ": id");
    }
    const DWORD style = static_cast<DWORD>(GetWindowLongA(item, GWL_STYLE));
    // Only the template's bits are asked for. Bits that the system or the control class adds, such
    // as WS_CHILD, do not fail the check.
    Check((style & KeptStyle(control)) == KeptStyle(control),
          what + ": style " + std::to_string(style));
    // KeptStyle drops the border of these two classes, so it is checked here in either form: the
    // sunken client edge or the plain border.
    if (control.Class == ControlClass::Edit || control.Class == ControlClass::ListBox) {
        const DWORD exStyle = static_cast<DWORD>(GetWindowLongA(item, GWL_EXSTYLE));
        Check((exStyle & WS_EX_CLIENTEDGE) != 0 || (style & WS_BORDER) != 0, what + ": bordered");
    }
    const Placement expected =
        DialogUnitsToPixels(dialog, control.X, control.Y, control.Width, control.Height);
    const Placement actual = ComparablePlacement(dialog, item, expected);
    Check(actual == expected,
          what + ": at " + PlacementText(actual) + ", template " + PlacementText(expected));
    // An icon control is asked for its icon handle and its text is not compared. Edit boxes, combo
    // boxes and list boxes without an icon get neither check.
    if (control.Icon != 0) {
        Check(SendMessageA(item, STM_GETICON, 0, 0) != 0, what + ": shows its icon");
    } else if (control.Class != ControlClass::Edit && control.Class != ControlClass::ComboBox &&
               control.Class != ControlClass::ListBox) {
        // GetWindowTextA cuts the text to 511 characters here, so a longer template text would
        // need a larger buffer to compare equal.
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

// Creates one dialog from the resources linked into the running program and compares the window
// first, then its children, then both with the documented layout. Most checks go on after a
// failure, so one run reports every difference it reaches; only a dialog that cannot be created
// ends it early.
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
    // The DS_ bits are instructions to the dialog manager and are not required of the finished
    // window. For a template style of 0x900000C8 the three of them make up 0xC8, which leaves
    // 0x90000000 to be found.
    const DWORD wanted = dialogTemplate.Style & ~(DS_SETFONT | DS_FIXEDSYS | DS_MODALFRAME);
    Check((style & wanted) == wanted, name + ": window style " + std::to_string(style));
    // The check above lets additional bits pass, so the system menu is compared in both
    // directions: one that the template does not ask for fails too.
    Check(((style & WS_SYSMENU) != 0) == ((dialogTemplate.Style & WS_SYSMENU) != 0),
          name + ": system menu as the template says");
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE));
    Check((exStyle & dialogTemplate.ExStyle) == dialogTemplate.ExStyle, name + ": extended style");
    // The modal frame, masked out of the style above, shows up as this extended style and is
    // required of every dialog, whatever its template says.
    Check((exStyle & WS_EX_DLGMODALFRAME) != 0, name + ": modal frame");

    char caption[128] = {};
    GetWindowTextA(dialog, caption, sizeof caption);
    Check(caption == dialogTemplate.Caption, name + ": caption \"" + caption + "\"");

    // The font belongs to the dialog: it is only read here and must not be deleted.
    LOGFONTA font{};
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)), sizeof font, &font);
    const HDC screen = GetDC(nullptr);
    // A negative font height means the height of the characters without internal leading. A point
    // is 1/72 inch, so 8 points at 96 pixels per inch would give -11, rounded from 10.67.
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
    // Template entries and children are matched by index up to the shorter list, so a count that
    // differs, already reported, does not lead past the end of either.
    for (std::size_t i = 0; i < children.size() && i < dialogTemplate.Controls.size(); ++i) {
        CheckControl(dialog, children[i], dialogTemplate, dialogTemplate.Controls[i]);
    }
    // The layout check measures live windows through the collected handles, so it has to come
    // before the dialog is destroyed, which destroys its children too.
    CheckDocumentedLayout(dialog, dialogTemplate.Id, children);
    DestroyWindow(dialog);
}

// Reads by position and not by command id, because separators and submenus have no command id to
// look them up by.
std::string MenuText(HMENU menu, UINT position) {
    char text[128] = {};
    GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
    return text;
}

} // namespace

// Walks the flat entry table and the nested menu side by side, with current and position as the
// place in the menu. Given a command, a submenu of two commands and another command, position runs
// 0, 1, then 0 to 2 inside, and resumes at 2 to end at 3. Only one outer menu is remembered, so
// the table may nest submenus one level deep.
void CheckTrayMenuTable(HMENU popup, const std::string& name) {
    HMENU current = popup;
    UINT position = 0;
    HMENU outer = nullptr;
    UINT outerPosition = 0;
    for (const MenuEntry& entry : TrayMenuEntries()) {
        const std::string what = name + " \"" + std::string(entry.Text) + "\"";
        switch (entry.Kind) {
        case MenuEntryKind::Command:
            // GetMenuItemID gives -1 for an item that opens a submenu and for a missing item, so
            // either one fails against a real command.
            Check(GetMenuItemID(current, static_cast<int>(position)) ==
                      static_cast<UINT>(entry.Command),
                  what + ": command");
            Check(MenuText(current, position) == entry.Text, what + ": text");
            ++position;
            break;
        case MenuEntryKind::Separator:
            Check((GetMenuState(current, position, MF_BYPOSITION) & MF_SEPARATOR) != 0,
                  name + ": separator at " + std::to_string(position));
            ++position;
            break;
        case MenuEntryKind::SubmenuBegin:
            Check(MenuText(current, position) == entry.Text, what + ": submenu text");
            outer = current;
            // The submenu takes up one position in its parent, so the walk resumes at the position
            // after it.
            outerPosition = position + 1;
            current = GetSubMenu(current, static_cast<int>(position));
            position = 0;
            Check(current != nullptr, what + ": is a submenu");
            // The entries that follow belong to the submenu and could not be looked up without it.
            if (current == nullptr) {
                return;
            }
            break;
        case MenuEntryKind::SubmenuEnd:
            // Each entry was checked at its own position, so a count equal to position shows that
            // the menu has no further items after the table's last one.
            Check(GetMenuItemCount(current) == static_cast<int>(position),
                  name + ": submenu entries");
            current = outer;
            position = outerPosition;
            break;
        }
    }
    Check(GetMenuItemCount(popup) == static_cast<int>(position), name + ": popup entries");
}

namespace {

void CheckMenu() {
    const HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kTrayMenuId));
    Check(menu != nullptr, "menu 134 loads");
    // A menu resource loads as a menu bar, which cannot be shown as a popup itself; the popup is
    // the submenu of its first item.
    const HMENU popup = menu != nullptr ? GetSubMenu(menu, 0) : nullptr;
    Check(popup != nullptr, "menu 134: the popup is its first submenu");
    if (popup != nullptr) {
        CheckTrayMenuTable(popup, "menu 134");
    }
    // This destroys the popup along with the menu that contains it, so it must come after the
    // table check.
    DestroyMenu(menu);
}

void CheckStrings() {
    // Goes through the whole range, gaps included: for an id without a string LoadStringA returns
    // 0, and the empty text must equal an empty table entry. A string present in the resources but
    // absent from the table is found this way.
    for (int id = 101; id <= 128; ++id) {
        const std::string_view expected = LoadString(id);
        char text[2048] = {};
        const int length =
            LoadStringA(GetModuleHandleA(nullptr), static_cast<UINT>(id), text, sizeof text);
        // The returned length bounds the comparison, not a terminating zero, so every character of
        // the string counts.
        Check(std::string_view(text, static_cast<std::size_t>(length)) == expected,
              "string " + std::to_string(id) + (expected.empty() ? " (none)" : ""));
    }
}

// Loads each icon at three sizes and measures the bitmap behind it, since an icon handle does not
// tell its size. A failed load leaves the measurements at zero.
void CheckImages() {
    for (const int icon : {130, 131, 132, 133, 140, 150, 151, 152, 153, 154}) {
        for (const int size : {16, 32, 48}) {
            const HANDLE image = LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(icon),
                                            IMAGE_ICON, size, size, LR_DEFAULTCOLOR);
            ICONINFO info{};
            BITMAP bitmap{};
            const bool loaded = image != nullptr && GetIconInfo(static_cast<HICON>(image), &info);
            if (loaded) {
                // A monochrome icon has no colour bitmap, so its mask is measured instead. The
                // mask then holds two images one above the other, doubling its height, which is
                // why only the width is compared.
                GetObjectA(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap,
                           &bitmap);
                // GetIconInfo hands out copies of both bitmaps that the caller must delete, apart
                // from the icon itself.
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
    // A bitmap that did not load leaves zeros here and fails this check, with no check of its own
    // for loading.
    Check(bitmap.bmWidth == 48 && bitmap.bmHeight == 128, "bitmap 137 is 48 x 128");
}

// Reads the version block from the file of the running program, so the resources under test must
// be linked into this executable.
void CheckVersion() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    std::vector<char> data(size);
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    // The conditions run in order and stop at the first failure. On success info points into data
    // and is valid only while that buffer lives.
    const bool read = size != 0 && GetFileVersionInfoA(path, 0, size, data.data()) &&
                      VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&info), &length) &&
                      info != nullptr;
    // MAKELONG takes the low word first, so (3, 1) is 0x00010003: major version 1 in the high
    // word, minor version 3 in the low. Testing read first keeps info from being dereferenced
    // while it is null.
    Check(read && info->dwFileVersionMS == MAKELONG(3, 1) && info->dwFileVersionLS == 0 &&
              info->dwProductVersionMS == MAKELONG(3, 1),
          "version resource 1.3.0.0");
}

} // namespace

// Runs all the resource checks. The comparison of each dialog with its template only shows that
// the two agree, so the styles that matter for behaviour are also held against fixed values here.
void CheckResources() {
    for (const DialogTemplate* dialog : AllDialogTemplates()) {
        CheckDialog(*dialog);
    }
    // What the tables themselves must say, checked apart from them.
    Check(AboutDialogTemplate().Style == 0x900000C8 &&
              AboutDialogTemplate().ExStyle == WS_EX_APPWINDOW,
          "dialog 102: popup without caption, with a taskbar button");
    // A system menu is what gives a caption its close box, so the template must not contain the
    // bit; CheckDialog has already made sure that the created window follows the template in this.
    Check((ComPortErrorDialogTemplate().Style & WS_SYSMENU) == 0,
          "dialog 138: no system menu, so no close box");
    CheckMenu();
    CheckStrings();
    CheckImages();
    CheckVersion();
}

} // namespace nkmidi::wintests
