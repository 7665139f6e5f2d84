#include "app/win/Win32MessageBox.h"

#include "win/ModalOwner.h"

namespace nkmidi {

namespace {

UINT IconStyle(MessageBoxIcon icon) {
    switch (icon) {
    case MessageBoxIcon::Error:
        return MB_ICONERROR;
    case MessageBoxIcon::Warning:
        return MB_ICONWARNING;
    case MessageBoxIcon::Information:
        return MB_ICONINFORMATION;
    case MessageBoxIcon::Question:
        return MB_ICONQUESTION;
    }
    return 0;
}

} // namespace

MessageBoxAnswer Win32MessageBox::Show(MessageBoxIcon icon, std::string_view text,
                                       MessageBoxButtons buttons) {
    const std::string shown(text);
    // Modal to the innermost window that runs over the main window (the settings dialog, the
    // name prompt), so that the window that asked is the one that waits.
    const HWND owner = ModalOwner(owner_);
    const UINT style = IconStyle(icon) | (buttons == MessageBoxButtons::YesNo ? MB_YESNO : MB_OK);
    switch (MessageBoxA(owner, shown.c_str(), title_.c_str(), style)) {
    case IDYES:
        return MessageBoxAnswer::Yes;
    case IDNO:
        return MessageBoxAnswer::No;
    default:
        return MessageBoxAnswer::Ok;
    }
}

} // namespace nkmidi
