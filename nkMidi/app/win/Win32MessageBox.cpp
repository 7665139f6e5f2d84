#include "app/win/Win32MessageBox.h"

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
    const HWND owner = owner_ != nullptr && IsWindow(owner_) ? owner_ : nullptr;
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
