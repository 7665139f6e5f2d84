// The monitor window as the main window opens it from the tray menu ("Monitor...").
#pragma once

namespace nkmidi {

class MonitorWindow {
public:
    virtual ~MonitorWindow() = default;
    // Shows the window, or brings it to the front when it is shown already.
    virtual void Open() = 0;
    virtual bool IsOpen() const = 0;
};

} // namespace nkmidi
