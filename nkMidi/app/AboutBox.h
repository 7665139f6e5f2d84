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

// The state line that the window adds below its template's contents while it stands in for the
// tray icon, in dialog units: under the notice, at least two lines high. The window grows by the
// line's height while the line is shown.
struct StateLinePlace {
    int X, Y, Width, Height;
};
inline constexpr StateLinePlace kStateLine{46, 51, 180, 16};

// The height of the state line for its text, in dialog units: 8 for each line it takes (its own
// lines, each wrapped at about 44 characters), kStateLine.Height at least; 0 for no text.
int StateLineHeight(std::string_view text);

// 48 pixels at 96 dots per inch, scaled with rounding, centred vertically in the client area.
IconPlacement AboutIconPlacement(int dotsPerInch, int clientHeight);

} // namespace nkmidi
