// Where a program of the desktop prints an answer for a script: its standard output when the
// caller gave it one (a pipe or a file), else the console of the command prompt it was started
// from; nothing when there is neither, and a box shows the answer instead.
#pragma once

#include <ostream>

namespace nkmidi {

std::ostream* ConsoleOutput();

} // namespace nkmidi
