// Runs the Windows program's resources and dialog views for real (under wine here, on a
// virtual display): the compiled templates, menu, strings and images against their tables,
// then each dialog driven from a script.
//   nkMidiDialogsWineTest [GROUP...]    the checks of the groups named (resources,
//                                       name-prompt, com-error, settings, monitor,
//                                       state-line, tray), all without one;
//                                       exit code 0 when all pass
#include "DialogWineChecks.h"
#include "WindowsTestSupport.h"

#include <cstring>

int main(int argc, char** argv) {
    const struct {
        const char* name;
        void (*run)();
    } groups[] = {
        {"resources", nkmidi::wintests::CheckResources},
        {"name-prompt", nkmidi::wintests::CheckNamePrompt},
        {"com-error", nkmidi::wintests::CheckComPortErrorDialog},
        {"settings", nkmidi::wintests::CheckSettingsDialog},
        {"monitor", nkmidi::wintests::CheckMonitorWindow},
        {"state-line", nkmidi::wintests::CheckMainWindowStateLine},
        {"tray", nkmidi::wintests::CheckTrayIcon},
    };
    for (const auto& group : groups) {
        bool chosen = argc < 2;
        for (int i = 1; i < argc; ++i) {
            chosen = chosen || std::strcmp(argv[i], group.name) == 0;
        }
        if (chosen) {
            group.run();
        }
    }
    return wintest::Summary();
}
