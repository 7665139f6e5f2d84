// CComPortErrorDlg: dialog 138, which asks what to do with a COM port that cannot be opened.
// The logic works on control numbers and drives a thin view of the platform.
#pragma once

#include "base/DialogView.h"
#include "base/WindowMessages.h"
#include "res/ControlIds.h"
#include "res/DialogTemplates.h"
#include "switches/ComPortErrorPrompt.h"

#include <string>
#include <string_view>

namespace nkmidi {

inline constexpr int kComPortErrorDialogId = 138;

class ComPortErrorDialogView : public virtual DialogView {
public:
    virtual void ShowErrorIcon(int control) = 0;
};

class CComPortErrorDlg {
public:
    explicit CComPortErrorDlg(ComPortErrorDialogView& view) : view_(view) {}

    // Set by the caller before the dialog is shown.
    std::string PortName;

    // The error icon and "Unable to open %s." with the port name. True: the focus goes to the
    // first tab stop, the default button "Disable this port only for this session".
    bool OnInitDialog();
    // A button, Enter (the focused or default button's id) or Escape (IDCANCEL).
    void OnCommand(int control);

private:
    ComPortErrorDialogView& view_;
};

} // namespace nkmidi
