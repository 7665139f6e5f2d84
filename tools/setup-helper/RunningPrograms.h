// The nkMidi programs of one installation that setup ends before it replaces the files, and
// starts again afterwards: each as the user that ran it, with its command line and its current
// folder as it had them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace nksetup {

class RunningPrograms {
public:
    RunningPrograms() = default;
    ~RunningPrograms();
    RunningPrograms(const RunningPrograms&) = delete;
    RunningPrograms& operator=(const RunningPrograms&) = delete;

    // Asks every nkMidi whose program file is in folder to end, again and again while one of
    // its boxes keeps it busy, and waits for them to end, for at most milliseconds. Gives how
    // many still run; nothing stays asked of those.
    int End(const std::wstring& folder, DWORD milliseconds);
    // Starts again every program that End ended and that is no longer running; gives how many
    // were started. The list is empty afterwards.
    int StartEndedAgain();
    // Empties the list without starting anything.
    void Forget();

private:
    struct Program {
        DWORD Id = 0;
        HANDLE Process = nullptr;
        HANDLE Token = nullptr;     // a primary token of the program's user, or null
        std::wstring Path;          // the program file
        std::wstring CommandLine;   // as it was started, or the bare program file
        std::wstring CurrentFolder; // as it was when asked, or the program's folder
        bool Ending = false;        // it agreed to end (or was asked as the tray's Exit asks)
    };

    // The main windows of nkMidi whose program file is in folder, with their process ids.
    static std::vector<std::pair<HWND, DWORD>> FindMainWindows(const std::wstring& folder);
    Program* Find(DWORD id);
    void Capture(DWORD id);
    static bool HasEnded(const Program& program);
    static bool Start(const Program& program);

    std::vector<Program> programs_;
};

} // namespace nksetup
