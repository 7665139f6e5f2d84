// The About window's contents: the version lines and the size and place of its icon.
#pragma once

#include <string>
#include <string_view>

namespace nkmidi {

// "nkMidi version 1.3.0", from string 109.
std::string ProgramVersionLine();
// "nkCom version <version>".
std::string LibraryVersionLine(std::string_view libraryVersion);
// "nkMidi 1.3.0 - nkCom <version>", shown at the foot of the settings dialog.
std::string CombinedVersionLine(std::string_view libraryVersion);

struct IconPlacement {
    int size; // width and height in pixels
    int top;  // in the window's client coordinates
};

// 48 pixels at 96 dots per inch, scaled with rounding, centred vertically in the client area.
IconPlacement AboutIconPlacement(int dotsPerInch, int clientHeight);

} // namespace nkmidi
