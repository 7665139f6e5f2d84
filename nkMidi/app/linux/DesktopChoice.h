// Whether nkMidi runs on a desktop, decided from the environment before the toolkit starts, so
// that a display named but gone (a stale DISPLAY after a logout, an X server that ended) makes a
// start without a desktop rather than one that the toolkit aborts.
#pragma once

#include <string>

namespace nkmidi {

struct DesktopChoice {
    bool Headless = false;
    // Set when DISPLAY names a display that cannot be opened: the one line that says so and that
    // the program runs without a desktop.
    std::string Problem;
};

// QT_QPA_PLATFORM, when set, decides as the toolkit will ("offscreen" and "minimal" are no
// desktop). Otherwise a DISPLAY that is set and not empty must open; without one, a
// WAYLAND_DISPLAY that is set and not empty is the desktop. An empty variable counts as unset.
DesktopChoice ChooseDesktop();

} // namespace nkmidi
