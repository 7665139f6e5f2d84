// The functions that the installer's script calls through NSIS's System plugin, which keeps
// this library loaded between the calls:
//   nkEndPrograms(folder, milliseconds)  how many nkMidi of that folder still run
//   nkStartEndedPrograms()               how many of those it ended were started again
//   nkForgetEndedPrograms()              those it ended stay ended (an uninstall)
#include "RunningPrograms.h"

namespace {

nksetup::RunningPrograms& Programs() {
    static nksetup::RunningPrograms programs;
    return programs;
}

} // namespace

extern "C" __declspec(dllexport) int nkEndPrograms(const wchar_t* folder, int milliseconds) {
    if (folder == nullptr || milliseconds < 0) {
        return -1;
    }
    return Programs().End(folder, static_cast<DWORD>(milliseconds));
}

extern "C" __declspec(dllexport) int nkStartEndedPrograms() {
    return Programs().StartEndedAgain();
}

extern "C" __declspec(dllexport) void nkForgetEndedPrograms() {
    Programs().Forget();
}
