// The dialog templates of the program, in dialog units, as the Windows dialog manager takes
// them: dialogs 102 (the main window, shown as the About box), 103 (settings), 138 (COM port
// opening error), 139 (name prompt) and 141 (the monitor), and the tray menu 134. The resource
// script of the Windows program is written from these tables (tools/make-rc), and its tests load
// the compiled dialogs and compare them with the tables.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace nkmidi {

// Style bits of windows and controls, by their Windows names.
namespace styles {
inline constexpr std::uint32_t WsPopup = 0x80000000;
inline constexpr std::uint32_t WsChild = 0x40000000;
inline constexpr std::uint32_t WsVisible = 0x10000000;
inline constexpr std::uint32_t WsDisabled = 0x08000000;
inline constexpr std::uint32_t WsCaption = 0x00C00000;
inline constexpr std::uint32_t WsBorder = 0x00800000;
inline constexpr std::uint32_t WsVScroll = 0x00200000;
inline constexpr std::uint32_t WsSysMenu = 0x00080000;
inline constexpr std::uint32_t WsGroup = 0x00020000;
inline constexpr std::uint32_t WsTabStop = 0x00010000;
inline constexpr std::uint32_t WsExAppWindow = 0x00040000;

inline constexpr std::uint32_t DsFixedSys = 0x0008;
inline constexpr std::uint32_t DsSetFont = 0x0040;
inline constexpr std::uint32_t DsModalFrame = 0x0080;

inline constexpr std::uint32_t BsPushButton = 0x0000;
inline constexpr std::uint32_t BsDefPushButton = 0x0001;
inline constexpr std::uint32_t BsAutoCheckBox = 0x0003;
inline constexpr std::uint32_t BsGroupBox = 0x0007;
inline constexpr std::uint32_t BsMultiLine = 0x2000;

inline constexpr std::uint32_t SsLeft = 0x0000;
inline constexpr std::uint32_t SsIcon = 0x0003;

inline constexpr std::uint32_t EsUpperCase = 0x0008;
inline constexpr std::uint32_t EsAutoHScroll = 0x0080;
inline constexpr std::uint32_t EsReadOnly = 0x0800;
inline constexpr std::uint32_t EsNumber = 0x2000;

inline constexpr std::uint32_t CbsDropDownList = 0x0003;

inline constexpr std::uint32_t LbsNotify = 0x0001;
inline constexpr std::uint32_t LbsUseTabStops = 0x0080;
inline constexpr std::uint32_t LbsNoIntegralHeight = 0x0100;
} // namespace styles

// A list box shows one line per entry; with tab stops its entries are rows of columns, the
// columns of a row separated by tabs.
enum class ControlClass { Button, Edit, Static, ComboBox, ListBox };

// The dialog manager's window class for each kind of control.
const char* ControlClassName(ControlClass kind);

struct ControlTemplate {
    int Id; // -1 for a control the program never addresses
    ControlClass Class;
    std::string_view Text;
    std::uint32_t Style; // WS_CHILD and WS_VISIBLE included
    int X, Y, Width, Height;
    int Icon = 0; // the icon resource a static icon shows; 0 for none
};

inline constexpr int kNoControlId = -1;

struct DialogTemplate {
    int Id;
    std::string_view Caption;
    std::uint32_t Style;
    std::uint32_t ExStyle;
    int Width, Height;
    std::span<const ControlTemplate> Controls; // in tab order
};

// Every dialog uses this font.
inline constexpr std::string_view kDialogFontName = "MS Shell Dlg";
inline constexpr int kDialogFontPoints = 8;

// Texts of dialog 138.
inline constexpr std::string_view kComPortErrorCaption = "COM port opening error";
inline constexpr std::string_view kComPortErrorDisableForSessionText =
    "Disable this port only\nfor this session";
inline constexpr std::string_view kComPortErrorDisablePermanentlyText =
    "Disable this port\npermanently";
inline constexpr std::string_view kComPortErrorRetryText = "Retry opening this port";
inline constexpr std::string_view kComPortErrorExplanation =
    "It may be used by another application, or not yet initialized by a third-party "
    "application. If so, act accordingly and retry opening this port.";

// The columns of the monitor's event list: where the second to the fifth begin, in dialog
// units from the list's left edge (the tab stops of its rows). The column titles above the
// list stand at the same places.
inline constexpr std::array<int, 4> kMonitorColumnStops{52, 137, 179, 267};
inline constexpr int kMonitorColumnCount = 5;

// The two-line notice in the About box.
inline constexpr std::string_view kAboutNotice =
    "Physical controls as Nukalog remote commands.\nNukalog network tools.";

const DialogTemplate& AboutDialogTemplate();        // 102
const DialogTemplate& SettingsDialogTemplate();     // 103
const DialogTemplate& ComPortErrorDialogTemplate(); // 138
const DialogTemplate& NamePromptDialogTemplate();   // 139
const DialogTemplate& MonitorDialogTemplate();      // 141
std::span<const DialogTemplate* const> AllDialogTemplates();

// Menu 134: one popup of commands, with the profiles as a submenu.
inline constexpr int kTrayMenuId = 134;
enum class MenuEntryKind { Command, Separator, SubmenuBegin, SubmenuEnd };
struct MenuEntry {
    MenuEntryKind Kind;
    int Command;
    std::string_view Text;
};
std::span<const MenuEntry> TrayMenuEntries();

} // namespace nkmidi
