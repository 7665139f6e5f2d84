// nkMidi's Win32 services for real on Windows (under wine here), and the helpers with which
// the test scripts answer the program's windows.
//
//   nkMidiWineTest                         every check; exit code 0 when all pass
//   nkMidiWineTest --answer TITLE BUTTON [TEXT]
//                                          waits for a dialog box of that title (and showing
//                                          a text that begins with TEXT), prints its texts,
//                                          then presses the button of that id
//   nkMidiWineTest --wait-window TITLE     waits for a visible window of that title
//   nkMidiWineTest --command TITLE ID      posts the menu command to the dialog of that title,
//                                          shown or hidden (the main window, for Exit)
//   nkMidiWineTest --capture TITLE FILE    waits for a visible dialog of that title and writes
//                                          its picture as a 24-bit BMP file
//   nkMidiWineTest --capture-menu FILE     right-clicks the program's tray icon, writes the
//                                          picture of the menu that opens, then closes it
//   nkMidiWineTest --hold                  keeps a hidden window until it is stopped, so that
//                                          the prefix's desktop process stays for the whole run
//   nkMidiWineTest --owner TITLE TEXT      waits for a dialog box of that title showing a text
//                                          that begins with TEXT and prints which of nkMidi's
//                                          windows owns it, and whether that one is disabled
//   nkMidiWineTest --count TITLE TEXT      prints how many such boxes are shown, after giving
//                                          a second one three seconds to appear
//   nkMidiWineTest --click TITLE TEXT ID   clicks the button of that id in such a dialog
//   nkMidiWineTest --placement TITLE       waits for a visible dialog of that title and prints
//                                          where it is ("centred on the work area" or "at
//                                          X,Y") and whether it has a taskbar button
//   nkMidiWineTest --run COMMANDLINE       runs the command line as an administrator's tool
//                                          runs a registered one, and gives its exit code
#include "nkMidiWineChecks.h"

#include "WindowsTestSupport.h"

#include "base/WindowMessages.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Ends a wait that would otherwise never end.
constexpr DWORD kWaitLimit = 30000;

struct WindowQuery {
    const char* title;
    const char* windowClass;
    bool visible;
    const char* text; // a static text the window shows begins with it; nullptr: any window
    HWND found = nullptr;
};

std::string ClassOf(HWND window) {
    char windowClass[64] = "";
    GetClassNameA(window, windowClass, sizeof windowClass);
    return windowClass;
}

struct TextQuery {
    const char* prefix;
    bool found = false;
};

BOOL CALLBACK MatchStaticText(HWND child, LPARAM parameter) {
    auto& query = *reinterpret_cast<TextQuery*>(parameter);
    char text[2048] = "";
    GetWindowTextA(child, text, sizeof text);
    if (ClassOf(child) == "Static" && std::string(text).rfind(query.prefix, 0) == 0) {
        query.found = true;
        return FALSE;
    }
    return TRUE;
}

bool ShowsText(HWND window, const char* prefix) {
    TextQuery query{prefix};
    EnumChildWindows(window, &MatchStaticText, reinterpret_cast<LPARAM>(&query));
    return query.found;
}

// Several windows may share a title (the main window of one instance, shown or hidden, and a
// box of another), so every top-level window is looked at, not only the first of the name.
BOOL CALLBACK MatchWindow(HWND window, LPARAM parameter) {
    auto& query = *reinterpret_cast<WindowQuery*>(parameter);
    char title[256] = "";
    GetWindowTextA(window, title, sizeof title);
    if (std::string(title) == query.title &&
        (query.windowClass == nullptr || ClassOf(window) == query.windowClass) &&
        (!query.visible || IsWindowVisible(window)) &&
        (query.text == nullptr || ShowsText(window, query.text))) {
        query.found = window;
        return FALSE;
    }
    return TRUE;
}

HWND WaitForWindow(const char* title, const char* windowClass, bool visible = true,
                   const char* text = nullptr) {
    for (DWORD waited = 0; waited < kWaitLimit; waited += 50) {
        WindowQuery query{title, windowClass, visible, text};
        EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&query));
        if (query.found != nullptr) {
            return query.found;
        }
        Sleep(50);
    }
    return nullptr;
}

BOOL CALLBACK PrintText(HWND child, LPARAM) {
    char text[2048];
    if (GetWindowTextA(child, text, sizeof text) > 0 && ClassOf(child) == "Static") {
        std::printf("%s\n", text);
    }
    return TRUE;
}

int Answer(const char* title, int button, const char* text) {
    const HWND box = WaitForWindow(title, "#32770", true, text);
    if (box == nullptr) {
        std::printf("no dialog box \"%s\"\n", title);
        return 1;
    }
    EnumChildWindows(box, &PrintText, 0);
    std::fflush(stdout);
    // As a click on the button does it.
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
    return 0;
}

// The window as it is on the screen, frame included.
int CaptureWindow(HWND window, const char* file) {
    // Lets it finish painting.
    Sleep(500);
    RECT bounds{};
    GetWindowRect(window, &bounds);
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    const HDC source = GetWindowDC(window);
    const HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height; // bottom-up rows, as a BMP file holds them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
    GdiFlush();
    const DWORD rowBytes = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    const DWORD imageBytes = rowBytes * static_cast<DWORD>(height);
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42; // "BM"
    header.bfOffBits = sizeof header + sizeof info.bmiHeader;
    header.bfSize = header.bfOffBits + imageBytes;
    FILE* out = std::fopen(file, "wb");
    const bool written = out != nullptr && std::fwrite(&header, sizeof header, 1, out) == 1 &&
                         std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out) == 1 &&
                         std::fwrite(pixels, imageBytes, 1, out) == 1;
    if (out != nullptr) {
        std::fclose(out);
    }
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, source);
    return written ? 0 : 1;
}

int Capture(const char* title, const char* file) {
    const HWND window = WaitForWindow(title, "#32770");
    if (window == nullptr) {
        std::printf("no dialog \"%s\"\n", title);
        return 1;
    }
    return CaptureWindow(window, file);
}

// The tray icon's menu opens as a right click on the icon opens it: the icon's message with the
// mouse message in lParam, sent to the program's hidden tray window.
int CaptureMenu(const char* file) {
    const HWND tray = WaitForWindow("", "nkMidiTrayWindow", false);
    if (tray == nullptr) {
        std::printf("no tray window\n");
        return 1;
    }
    PostMessageA(tray, nkmidi::MsgTrayIconNotify, nkmidi::TrayIconId, WM_RBUTTONUP);
    const HWND menu = WaitForWindow("", "#32768");
    if (menu == nullptr) {
        std::printf("no menu opened\n");
        return 1;
    }
    const int result = CaptureWindow(menu, file);
    // Escape closes the menu; the menu's loop reads the keys of its thread.
    PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    return result;
}

// nkMidi's windows by a control that only they hold: the library version line of the main
// window, the broadcast address box of the settings dialog.
const char* NameOf(HWND window) {
    if (window == nullptr) {
        return "none";
    }
    if (GetDlgItem(window, 1044) != nullptr) {
        return "main window";
    }
    if (GetDlgItem(window, 1007) != nullptr) {
        return "settings dialog";
    }
    return "another window";
}

int PrintOwner(const char* title, const char* text) {
    const HWND box = WaitForWindow(title, "#32770", true, text);
    if (box == nullptr) {
        std::printf("no dialog box \"%s\"\n", title);
        return 1;
    }
    const HWND owner = GetWindow(box, GW_OWNER);
    std::printf("%s%s\n", NameOf(owner),
                owner != nullptr && !IsWindowEnabled(owner) ? ", disabled" : "");
    return 0;
}

struct BoxCount {
    const char* title;
    const char* text;
    int count = 0;
};

BOOL CALLBACK CountBox(HWND window, LPARAM parameter) {
    auto& query = *reinterpret_cast<BoxCount*>(parameter);
    char title[256] = "";
    GetWindowTextA(window, title, sizeof title);
    if (std::string(title) == query.title && ClassOf(window) == "#32770" &&
        IsWindowVisible(window) && ShowsText(window, query.text)) {
        ++query.count;
    }
    return TRUE;
}

int CountBoxes(const char* title, const char* text) {
    BoxCount query{title, text};
    for (DWORD waited = 0; waited <= 3000 && query.count < 2; waited += 100) {
        query.count = 0;
        EnumWindows(&CountBox, reinterpret_cast<LPARAM>(&query));
        Sleep(100);
    }
    std::printf("%d\n", query.count);
    return 0;
}

int ClickButton(const char* title, const char* text, int button) {
    const HWND dialog = WaitForWindow(title, "#32770", true, text);
    const HWND control = dialog != nullptr ? GetDlgItem(dialog, button) : nullptr;
    if (control == nullptr) {
        std::printf("no button %d in \"%s\"\n", button, title);
        return 1;
    }
    SendMessageA(control, BM_CLICK, 0, 0);
    return 0;
}

// A window is centred when its middle is within two pixels of the work area's.
int PrintPlacement(const char* title) {
    const HWND window = WaitForWindow(title, "#32770");
    if (window == nullptr) {
        std::printf("no window titled %s\n", title);
        return 1;
    }
    RECT own;
    RECT area;
    GetWindowRect(window, &own);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    const bool centred = std::abs((own.left + own.right) - (area.left + area.right)) <= 4 &&
                         std::abs((own.top + own.bottom) - (area.top + area.bottom)) <= 4;
    const LONG_PTR style = GetWindowLongPtrA(window, GWL_EXSTYLE);
    const bool taskbar = (style & WS_EX_APPWINDOW) != 0 && (style & WS_EX_TOOLWINDOW) == 0;
    if (centred) {
        std::printf("centred on the work area");
    } else {
        std::printf("at %ld,%ld", own.left, own.top);
    }
    std::printf(", %s\n", taskbar ? "with a taskbar button" : "without a taskbar button");
    return 0;
}

// The exit code of the process that the command line starts, once it has ended; 255 when it
// cannot be started.
int RunCommandLine(const char* commandLine) {
    std::string line(commandLine);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return 255;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 255;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode.empty()) {
        CheckServices();
        CheckIniFile();
        CheckMidiInput();
        CheckLinkWatch();
        return wintest::Summary();
    }
    if (mode == "--answer" && (argc == 4 || argc == 5)) {
        return Answer(argv[2], std::atoi(argv[3]), argc == 5 ? argv[4] : nullptr);
    }
    if (mode == "--command" && argc == 4) {
        const HWND window = WaitForWindow(argv[2], "#32770", false);
        return window != nullptr && PostMessageA(window, WM_COMMAND, std::atoi(argv[3]), 0) ? 0 : 1;
    }
    if (mode == "--capture" && argc == 4) {
        return Capture(argv[2], argv[3]);
    }
    if (mode == "--capture-menu" && argc == 3) {
        return CaptureMenu(argv[2]);
    }
    if (mode == "--hold") {
        CreateWindowExA(0, "STATIC", "nkMidi test desktop holder", WS_POPUP, 0, 0, 1, 1, nullptr,
                        nullptr, GetModuleHandleA(nullptr), nullptr);
        std::printf("holding the desktop\n");
        std::fflush(stdout);
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0) {
            DispatchMessageA(&message);
        }
        return 0;
    }
    if (mode == "--owner" && argc == 4) {
        return PrintOwner(argv[2], argv[3]);
    }
    if (mode == "--count" && argc == 4) {
        return CountBoxes(argv[2], argv[3]);
    }
    if (mode == "--click" && argc == 5) {
        return ClickButton(argv[2], argv[3], std::atoi(argv[4]));
    }
    if (mode == "--placement" && argc == 3) {
        return PrintPlacement(argv[2]);
    }
    if (mode == "--run" && argc == 3) {
        return RunCommandLine(argv[2]);
    }
    if (mode == "--wait-window" && argc == 3) {
        return WaitForWindow(argv[2], nullptr) != nullptr ? 0 : 1;
    }
    std::fprintf(stderr,
                 "usage: nkMidiWineTest [--answer TITLE BUTTON [TEXT] | --wait-window TITLE | "
                 "--command TITLE ID | --capture TITLE FILE | --capture-menu FILE | --hold | "
                 "--owner TITLE TEXT | --count TITLE TEXT | --click TITLE TEXT ID | --placement "
                 "TITLE | --run COMMANDLINE]\n");
    return 2;
}
