/*
 * Finds running nkMidi programs by their main window and their folder, asks them to end, and later
 * starts them again as they were. End looks for windows in repeated passes and captures each new
 * process before asking it, because its command line, folder and token can't be read once it is
 * gone. The captured entries stay in programs_ with open handles, which tell later whether a
 * process has ended. StartEndedAgain therefore has to follow End, and it empties the list, as
 * Forget does without starting anything.
 */
#include "RunningPrograms.h"

#include "app/win/SetupEndRequest.h"
#include "base/WindowMessages.h"

#include <winternl.h>

#include <cwchar>

namespace nksetup {

namespace {

constexpr int kLibraryVersionControl = 1044; // only nkMidi's main window holds it
constexpr DWORD kAskEveryMilliseconds = 200;
// This limit holds for one window in one pass, so several slow windows add up.
constexpr UINT kAnswerWithinMilliseconds = 2000;

// The start of a 64-bit process's parameter block, as far as the command line.
struct ProcessParameters {
    // Only the offsets matter here: 16 bytes of header and five 8-byte pointers put CurrentFolder
    // at 56, and CommandLine follows at 112. A changed size or order would make the remote read
    // pick up other data.
    BYTE Header[16];
    PVOID Console[5];
    UNICODE_STRING CurrentFolder;
    HANDLE CurrentFolderHandle;
    UNICODE_STRING DllPath;
    UNICODE_STRING ImagePath;
    UNICODE_STRING CommandLine;
};

std::wstring FolderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// FolderOf leaves no backslash at the end, so the folder asked for must lose its own before the
// two are compared: "C:\Apps\" becomes "C:\Apps".
std::wstring WithoutTrailingSlash(std::wstring folder) {
    while (!folder.empty() && folder.back() == L'\\') {
        folder.pop_back();
    }
    return folder;
}

// Gives an empty text for a null handle or a failed query, so callers may pass on the result of
// OpenProcess unchecked.
std::wstring ProcessPath(HANDLE process) {
    wchar_t path[MAX_PATH * 4];
    DWORD size = static_cast<DWORD>(std::size(path));
    if (process == nullptr || !QueryFullProcessImageNameW(process, 0, path, &size)) {
        return {};
    }
    return std::wstring(path, size);
}

// text.Buffer is an address in the other process and must not be dereferenced here. Length counts
// bytes, not characters: 10 bytes make a text of 5. A partial read counts as a failure.
std::wstring ReadRemoteText(HANDLE process, const UNICODE_STRING& text) {
    if (text.Buffer == nullptr || text.Length == 0) {
        return {};
    }
    std::wstring copy(text.Length / sizeof(wchar_t), L'\0');
    SIZE_T read = 0;
    if (!ReadProcessMemory(process, text.Buffer, copy.data(), text.Length, &read) ||
        read != text.Length) {
        return {};
    }
    return copy;
}

// The command line and current folder of a running process, read from its parameter block;
// empty texts when they cannot be read.
void ReadStartParameters(HANDLE process, std::wstring& commandLine, std::wstring& folder) {
    using QueryProcess = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    const auto query = reinterpret_cast<QueryProcess>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION basic{};
    // Each early return leaves both texts as the caller passed them; Capture passes empty ones and
    // fills in its defaults.
    if (query == nullptr ||
        query(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0 ||
        basic.PebBaseAddress == nullptr) {
        return;
    }
    PEB block{};
    ProcessParameters parameters{};
    if (!ReadProcessMemory(process, basic.PebBaseAddress, &block, sizeof block, nullptr) ||
        block.ProcessParameters == nullptr ||
        !ReadProcessMemory(process, block.ProcessParameters, &parameters, sizeof parameters,
                           nullptr)) {
        return;
    }
    commandLine = ReadRemoteText(process, parameters.CommandLine);
    folder = ReadRemoteText(process, parameters.CurrentFolder);
}

// A primary token of the process's user, to start the new program as that user.
HANDLE UserToken(HANDLE process) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_DUPLICATE | TOKEN_QUERY, &token)) {
        return nullptr;
    }
    HANDLE primary = nullptr;
    if (!DuplicateTokenEx(token, TOKEN_ALL_ACCESS, nullptr, SecurityImpersonation, TokenPrimary,
                          &primary)) {
        primary = nullptr;
    }
    // The duplicate is a handle of its own, so the opened token is closed in either case. The
    // caller owns the duplicate, which Forget closes.
    CloseHandle(token);
    return primary;
}

struct WindowSearch {
    std::wstring Folder;
    std::vector<std::pair<HWND, DWORD>> Found;
};

BOOL CALLBACK MatchMainWindow(HWND window, LPARAM parameter) {
    auto& search = *reinterpret_cast<WindowSearch*>(parameter);
    wchar_t text[32];
    // The class name of a dialog and the title are not enough to tell the main window from other
    // boxes, so the control must be there too. Returning TRUE moves the enumeration on to the next
    // window.
    if (GetClassNameW(window, text, 32) == 0 || std::wcscmp(text, L"#32770") != 0 ||
        GetWindowTextW(window, text, 32) == 0 || std::wcscmp(text, L"nkMidi") != 0 ||
        GetDlgItem(window, kLibraryVersionControl) == nullptr) {
        return TRUE;
    }
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    const std::wstring path = ProcessPath(process);
    if (process != nullptr) {
        CloseHandle(process);
    }
    // The comparison ignores case, as Windows paths do. A process that could not be opened has an
    // empty path and so matches no named folder.
    if (_wcsicmp(FolderOf(path).c_str(), search.Folder.c_str()) == 0) {
        search.Found.emplace_back(window, id);
    }
    return TRUE;
}

} // namespace

RunningPrograms::~RunningPrograms() {
    Forget();
}

// Program has no destructor that closes its handles, so they are closed here, once, before the
// entries go. A second call finds an empty list and does nothing.
void RunningPrograms::Forget() {
    for (Program& program : programs_) {
        for (HANDLE handle : {program.Process, program.Token}) {
            if (handle != nullptr) {
                CloseHandle(handle);
            }
        }
    }
    programs_.clear();
}

std::vector<std::pair<HWND, DWORD>> RunningPrograms::FindMainWindows(const std::wstring& folder) {
    WindowSearch search{WithoutTrailingSlash(folder), {}};
    EnumWindows(&MatchMainWindow, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

// An ended entry stays in the list for StartEndedAgain but is not found here. The pointer leads
// into programs_ and is invalid once Capture adds an entry.
RunningPrograms::Program* RunningPrograms::Find(DWORD id) {
    for (Program& program : programs_) {
        if (program.Id == id && !HasEnded(program)) {
            return &program;
        }
    }
    return nullptr;
}

// What it takes to start the program again is taken before it is asked to end.
void RunningPrograms::Capture(DWORD id) {
    Program program;
    program.Id = id;
    // Reading the parameter block needs PROCESS_VM_READ. If that is refused, the limited access
    // still gives the path, and SYNCHRONIZE lets HasEnded wait on the handle.
    program.Process =
        OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | SYNCHRONIZE, FALSE, id);
    if (program.Process == nullptr) {
        program.Process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, id);
    }
    if (program.Process == nullptr) {
        return;
    }
    program.Path = ProcessPath(program.Process);
    ReadStartParameters(program.Process, program.CommandLine, program.CurrentFolder);
    // Otherwise as the Start-menu entry starts it: the bare program, in its folder.
    if (program.CommandLine.empty()) {
        // The quotes keep a path with spaces together as one argument.
        program.CommandLine = L"\"" + program.Path + L"\"";
    }
    if (program.CurrentFolder.empty()) {
        program.CurrentFolder = FolderOf(program.Path);
    }
    program.Token = UserToken(program.Process);
    programs_.push_back(std::move(program));
}

bool RunningPrograms::HasEnded(const Program& program) {
    // A wait of 0 milliseconds only asks for the state and returns at once.
    return WaitForSingleObject(program.Process, 0) == WAIT_OBJECT_0;
}

// The deadline is checked after a whole pass, so even 0 milliseconds asks each window found once.
// With 1000 and quick answers there are about six passes, 200 milliseconds apart.
int RunningPrograms::End(const std::wstring& folder, DWORD milliseconds) {
    const UINT request = RegisterWindowMessageA(nkmidi::kSetupEndRequestName);
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    for (;;) {
        // The windows are looked up afresh in each pass, so a program started during the wait is
        // captured and asked as well.
        for (const auto& [window, id] : FindMainWindows(folder)) {
            Program* program = Find(id);
            if (program == nullptr) {
                Capture(id);
                program = Find(id);
            }
            // Null means that the process could not be opened or has ended meanwhile. One that
            // agreed is not asked again, only waited for.
            if (program == nullptr || program->Ending) {
                continue;
            }
            DWORD_PTR answer = nkmidi::SetupEndBusy;
            if (SendMessageTimeoutW(window, request, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK,
                                    kAnswerWithinMilliseconds, &answer) == 0) {
                continue; // it hangs; asked again at the next look
            }
            if (answer == nkmidi::SetupEndNotUnderstood) {
                // A build from before the request: asked as the tray menu's Exit asks.
                PostMessageW(window, WM_COMMAND, nkmidi::CmdExit, 0);
            }
            // A busy program keeps false here and is asked again in the next pass.
            program->Ending = answer != nkmidi::SetupEndBusy;
        }
        // Busy or still ending, a program runs until its process has ended.
        int running = 0;
        for (const Program& program : programs_) {
            running += HasEnded(program) ? 0 : 1;
        }
        if (running == 0 || GetTickCount64() >= deadline) {
            return running;
        }
        Sleep(kAskEveryMilliseconds);
    }
}

bool RunningPrograms::Start(const Program& program) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // lpDesktop takes a writable text, hence the array instead of a literal.
    wchar_t desktop[] = L"winsta0\\default";
    startup.lpDesktop = desktop;
    PROCESS_INFORMATION started{};
    const wchar_t* folder = program.CurrentFolder.empty() ? nullptr : program.CurrentFolder.c_str();
    // The process functions may write into the command line, so they get a copy, which is renewed
    // before each further try.
    std::wstring commandLine = program.CommandLine;
    // As its user: through the secondary logon (an administrator's setup), or directly (a
    // setup that runs as the system); else as the user that runs setup.
    bool ok = program.Token != nullptr &&
              CreateProcessWithTokenW(program.Token, 0, program.Path.c_str(), commandLine.data(), 0,
                                      nullptr, folder, &startup, &started);
    if (!ok && program.Token != nullptr) {
        commandLine = program.CommandLine;
        ok = CreateProcessAsUserW(program.Token, program.Path.c_str(), commandLine.data(), nullptr,
                                  nullptr, FALSE, 0, nullptr, folder, &startup, &started);
    }
    if (!ok) {
        commandLine = program.CommandLine;
        ok = CreateProcessW(program.Path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                            nullptr, folder, &startup, &started);
    }
    if (ok) {
        // Closing these handles does not end the new process; it only gives up setup's hold on it.
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
    }
    return ok;
}

int RunningPrograms::StartEndedAgain() {
    int count = 0;
    for (const Program& program : programs_) {
        // Both conditions count: a program that agreed but still runs would otherwise run twice,
        // and one that ended without having agreed stays ended. Start comes last because it acts.
        if (program.Ending && HasEnded(program) && Start(program)) {
            ++count;
        }
    }
    Forget();
    return count;
}

} // namespace nksetup
