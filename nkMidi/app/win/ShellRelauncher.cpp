/*
 * Starts the program through the shell with the tail saved at construction, ignoring the argument
 * list; an empty tail becomes a null parameter string.
 */
#include "app/win/ShellRelauncher.h"

#include "app/CommandLine.h"

#include <windows.h>

#include <shellapi.h>

namespace nkmidi {

ShellRelauncher::ShellRelauncher() : tail_(CommandLineTail(GetCommandLineA())) {}

void ShellRelauncher::Relaunch(const std::string& programPath, const std::vector<std::string>&) {
    ShellExecuteA(nullptr, "open", programPath.c_str(), tail_.empty() ? nullptr : tail_.c_str(),
                  nullptr, SW_SHOWNORMAL);
}

} // namespace nkmidi
