/*
 * Decides from environment variables whether to start headless. They are read in a fixed order,
 * and the first non-empty one settles the answer. Only DISPLAY is tested by a real connection,
 * which is closed again at once.
 */
#include "app/linux/DesktopChoice.h"

#include <cstdlib>
#include <string_view>
#include <xcb/xcb.h>

namespace nkmidi {

namespace {

// A string_view must not be built from a null pointer, so an unset variable becomes an empty view.
std::string_view Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

// Why the display cannot be opened, in words; empty when it opens.
std::string DisplayProblem(std::string_view display) {
    const std::string name(display);
    xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
    // xcb_connect returns a connection object even on failure, so the error is read from it before
    // it is released.
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    switch (error) {
    case 0:
        return {};
    case XCB_CONN_CLOSED_PARSE_ERR:
        return "it is no display name";
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        return "the X server there has no such screen";
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
        return "out of memory";
    default:
        return "no X server accepts a connection there";
    }
}

} // namespace

DesktopChoice ChooseDesktop() {
    const std::string_view platform = Variable("QT_QPA_PLATFORM");
    if (!platform.empty()) {
        return {platform == "offscreen" || platform == "minimal", {}};
    }
    const std::string_view display = Variable("DISPLAY");
    if (!display.empty()) {
        const std::string problem = DisplayProblem(display);
        if (problem.empty()) {
            return {false, {}};
        }
        // A DISPLAY that fails to open means headless even when WAYLAND_DISPLAY is set.
        return {true, "nkMidi: the display " + std::string(display) + " cannot be opened (" +
                          problem + "); nkMidi runs without a desktop."};
    }
    return {Variable("WAYLAND_DISPLAY").empty(), {}};
}

} // namespace nkmidi
