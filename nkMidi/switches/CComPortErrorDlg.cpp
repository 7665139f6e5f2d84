/*
 * Fills in the port error dialog and turns its three buttons into the ComPortErrorChoice values
 * that end the modal run.
 */
#include "switches/CComPortErrorDlg.h"

#include "res/Strings.h"

namespace nkmidi {

bool CComPortErrorDlg::OnInitDialog() {
    view_.ShowErrorIcon(IdcComPortErrorIcon);
    view_.SetControlText(IdcComPortErrorMessage,
                         FormatString(LoadString(IdsUnableToOpen), {PortName}));
    return true;
}

void CComPortErrorDlg::OnCommand(int control) {
    switch (control) {
    case IdcComPortErrorRetry:
        view_.EndDialog(ComPortErrorRetry);
        break;
    case IdcOk:
        view_.EndDialog(ComPortErrorDisableForSession);
        break;
    case IdcCancel:
        view_.EndDialog(ComPortErrorDisablePermanently);
        break;
    // Any other control number leaves the dialog open.
    default:
        break;
    }
}

} // namespace nkmidi
