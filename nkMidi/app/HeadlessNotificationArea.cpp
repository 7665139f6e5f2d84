/*
 * Flattens a copy of the balloon's text, prints it with its kind and returns true even if the
 * write fails.
 */
#include "app/HeadlessNotificationArea.h"

#include <cstdio>
#include <string>

namespace nkmidi {

bool WriteBalloonLine(std::string_view text, BalloonKind kind) {
    std::string line(text);
    for (char& c : line) {
        // A CR LF pair becomes two blanks.
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    std::fprintf(stderr, "nkMidi %s: %s\n",
                 kind == BalloonKind::Warning ? "warning" : "information", line.c_str());
    std::fflush(stderr);
    return true;
}

} // namespace nkmidi
