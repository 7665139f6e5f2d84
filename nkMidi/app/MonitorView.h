// What the monitor's logic needs of the platform's window 141 beyond the controls that every
// dialog has: the lamps, the event list, its refresh timer, hiding itself and opening a folder.
#pragma once

#include "base/DialogView.h"
#include "base/Led.h"

#include <span>
#include <string>
#include <string_view>

namespace nkmidi {

class MonitorView : public virtual DialogView {
public:
    // Stores the lamp's colour, state and shape and draws it at once.
    virtual void SetLamp(int control, LampColour colour, LampState state, LampShape shape) = 0;

    // The event list: rows of columns in the order added, at most one selected (-1 for none).
    virtual void AddListRow(int control, std::span<const std::string> columns) = 0;
    virtual void RemoveFirstListRows(int control, int count) = 0;
    virtual void ClearRows(int control) = 0;
    virtual int SelectedListRow(int control) const = 0;
    // The last row is in view (also when the list is empty or has room for every row).
    virtual bool IsListAtBottom(int control) const = 0;
    virtual void ScrollListToBottom(int control) = 0;

    // The refresh timer of the window, repeating, while the window is shown.
    virtual void StartRefreshTimer(unsigned milliseconds) = 0;
    virtual void StopRefreshTimer() = 0;
    virtual void HideWindow() = 0;
    // Opens the folder in the desktop's file manager; false when that could not be done.
    virtual bool OpenFolder(const std::string& folder) = 0;
};

} // namespace nkmidi
