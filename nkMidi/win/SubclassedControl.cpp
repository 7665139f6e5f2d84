/*
 * Routes a window's messages to an object by replacing the window procedure. Attach stores the
 * object in a window property and installs Proc, which finds the object again from the window
 * handle and calls its virtual WindowProc; the default one hands on to the replaced procedure. The
 * link ends with Detach or with WM_NCDESTROY, whichever comes first.
 */
#include "win/SubclassedControl.h"

namespace nkmidi {

namespace {

constexpr char kControlProperty[] = "nkMidi.SubclassedControl";

} // namespace

SubclassedControl::~SubclassedControl() {
    Detach();
}

bool SubclassedControl::Attach(HWND control) {
    if (control_ != nullptr || !IsWindow(control)) {
        return false;
    }
    control_ = control;
    // Set before the procedure is replaced: Proc finds the object only through this property and
    // sends messages to DefWindowProcA without it.
    SetPropA(control, kControlProperty, this);
    classProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
    return true;
}

void SubclassedControl::Detach() {
    if (control_ == nullptr) {
        return;
    }
    if (IsWindow(control_)) {
        SetWindowLongPtrA(control_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(classProc_));
        RemovePropA(control_, kControlProperty);
    }
    control_ = nullptr;
    classProc_ = nullptr;
}

SubclassedControl* SubclassedControl::FromHandle(HWND control) {
    return static_cast<SubclassedControl*>(GetPropA(control, kControlProperty));
}

LRESULT SubclassedControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return CallClassProc(message, wParam, lParam);
}

LRESULT SubclassedControl::CallClassProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The value that SetWindowLongPtrA returned may be a handle rather than a callable address, so
    // it must go through CallWindowProcA.
    return CallWindowProcA(classProc_, control_, message, wParam, lParam);
}

LRESULT CALLBACK SubclassedControl::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    SubclassedControl* control = FromHandle(window);
    if (control == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        // The window goes: its own procedure finishes it, and the object lets it go.
        const LRESULT result = control->CallClassProc(message, wParam, lParam);
        RemovePropA(window, kControlProperty);
        // With the handle null, a later Detach or the destructor does nothing.
        control->control_ = nullptr;
        control->classProc_ = nullptr;
        return result;
    }
    return control->WindowProc(message, wParam, lParam);
}

} // namespace nkmidi
