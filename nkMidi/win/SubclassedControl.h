// A control of a dialog template whose window procedure is replaced by an object of the
// program's own: the object handles what it needs and hands the rest to the control's class.
#pragma once

#include <windows.h>

namespace nkmidi {

class SubclassedControl {
public:
    SubclassedControl() = default;
    virtual ~SubclassedControl();
    SubclassedControl(const SubclassedControl&) = delete;
    SubclassedControl& operator=(const SubclassedControl&) = delete;

    // Takes the control over; false when it is not a window. A control is attached once.
    bool Attach(HWND control);
    // Gives the control its own window procedure back.
    void Detach();
    HWND Handle() const { return control_; }

    // The object that took the control over, or null.
    static SubclassedControl* FromHandle(HWND control);

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT CallClassProc(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND control_ = nullptr;
    WNDPROC classProc_ = nullptr;
};

} // namespace nkmidi
