#include "app/win/WindowInstanceChannel.h"

#include <string>

namespace nkmidi {

namespace {

constexpr const char* kInstanceClass = "nkMidiInstance";
constexpr const char* kAnswerClass = "nkMidiInstanceAnswer";
// The tags of the copied data, so that no other program's WM_COPYDATA is taken for ours.
constexpr ULONG_PTR kRequestTag = 0x6E6B5251; // "nkRQ"
constexpr ULONG_PTR kAnswerTag = 0x6E6B414E;  // "nkAN"
// A request is one short line.
constexpr DWORD kRequestLimit = 64;

bool RegisterWindowClass(HINSTANCE instance, const char* name, WNDPROC procedure) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = name;
    return RegisterClassA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

std::string FullIniPath(const std::string& iniPath) {
    char full[MAX_PATH * 2] = {};
    const DWORD length = GetFullPathNameA(iniPath.c_str(), sizeof full, full, nullptr);
    std::string path = length > 0 && length < sizeof full ? std::string(full, length) : iniPath;
    if (!path.empty()) {
        CharLowerBuffA(path.data(), static_cast<DWORD>(path.size()));
    }
    return path;
}

class WindowInstanceListener : public InstanceListener {
public:
    WindowInstanceListener(HINSTANCE instance, const std::string& title, InstanceRequests& requests)
        : requests_(requests) {
        window_ = CreateWindowExA(0, kInstanceClass, title.c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE,
                                  nullptr, instance, nullptr);
        if (window_ != nullptr) {
            SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        }
    }
    ~WindowInstanceListener() override {
        if (window_ != nullptr) {
            SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
            DestroyWindow(window_);
        }
    }
    WindowInstanceListener(const WindowInstanceListener&) = delete;
    WindowInstanceListener& operator=(const WindowInstanceListener&) = delete;

    bool Created() const { return window_ != nullptr; }

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self =
            reinterpret_cast<WindowInstanceListener*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (message == WM_COPYDATA && self != nullptr) {
            return self->OnRequest(reinterpret_cast<HWND>(wParam),
                                   *reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

private:
    LRESULT OnRequest(HWND asker, const COPYDATASTRUCT& data) {
        if (data.dwData != kRequestTag || data.cbData == 0 || data.cbData > kRequestLimit ||
            data.lpData == nullptr || !IsWindow(asker)) {
            return FALSE;
        }
        std::string line(static_cast<const char*>(data.lpData), data.cbData);
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
        }
        const std::optional<InstanceRequest> request = ParseInstanceRequest(line);
        if (!request) {
            return FALSE;
        }
        const std::string answer = *request == InstanceRequest::Status
                                       ? requests_.StatusAnswer()
                                       : std::string(kComingForwardAnswer);
        COPYDATASTRUCT reply{kAnswerTag, static_cast<DWORD>(answer.size()),
                             const_cast<char*>(answer.data())};
        // The asker waits in its own send, which takes this one at once; one that hangs is not
        // waited for.
        DWORD_PTR ignored = 0;
        SendMessageTimeoutA(asker, WM_COPYDATA, reinterpret_cast<WPARAM>(window_),
                            reinterpret_cast<LPARAM>(&reply), SMTO_ABORTIFHUNG | SMTO_BLOCK,
                            static_cast<UINT>(kInstanceAnswerTimeout.count()), &ignored);
        if (*request == InstanceRequest::ComeForward) {
            requests_.ComeForward();
        }
        return TRUE;
    }

    InstanceRequests& requests_;
    HWND window_ = nullptr;
};

// The asking side's window, which takes the answer.
LRESULT CALLBACK AnswerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* answer = reinterpret_cast<std::string*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_COPYDATA && answer != nullptr) {
        const auto& data = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (data.dwData == kAnswerTag && data.lpData != nullptr) {
            answer->assign(static_cast<const char*>(data.lpData), data.cbData);
            return TRUE;
        }
        return FALSE;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

std::string WindowInstanceChannel::WindowTitle(const std::string& iniPath) {
    return "nkMidi " + InstanceName(FullIniPath(iniPath));
}

std::unique_ptr<InstanceListener> WindowInstanceChannel::Listen(const std::string& iniPath,
                                                                InstanceRequests& requests,
                                                                std::string& problem) {
    if (!RegisterWindowClass(instance_, kInstanceClass, &WindowInstanceListener::WindowProc)) {
        problem = "the window class cannot be registered";
        return nullptr;
    }
    const std::string title = WindowTitle(iniPath);
    if (FindWindowExA(HWND_MESSAGE, nullptr, kInstanceClass, title.c_str()) != nullptr) {
        problem = "another nkMidi answers for " + iniPath;
        return nullptr;
    }
    auto listener = std::make_unique<WindowInstanceListener>(instance_, title, requests);
    if (!listener->Created()) {
        problem = "its window cannot be made (error " + std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    return listener;
}

InstanceAnswer WindowInstanceChannel::Ask(const std::string& iniPath, InstanceRequest request,
                                          std::chrono::milliseconds timeout) {
    using Outcome = InstanceAnswer::Outcome;
    const HWND instance =
        FindWindowExA(HWND_MESSAGE, nullptr, kInstanceClass, WindowTitle(iniPath).c_str());
    if (instance == nullptr) {
        return {Outcome::NoInstance, {}};
    }
    if (!RegisterWindowClass(instance_, kAnswerClass, &AnswerWindowProc)) {
        return {Outcome::NoAnswer, "no window for the answer"};
    }
    const HWND reply = CreateWindowExA(0, kAnswerClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                       instance_, nullptr);
    if (reply == nullptr) {
        return {Outcome::NoAnswer, "no window for the answer"};
    }
    std::string answer;
    SetWindowLongPtrA(reply, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&answer));
    if (request == InstanceRequest::ComeForward) {
        // The instance may take the foreground, which this start has.
        DWORD process = 0;
        GetWindowThreadProcessId(instance, &process);
        AllowSetForegroundWindow(process);
    }
    const std::string_view text = InstanceRequestText(request);
    COPYDATASTRUCT data{kRequestTag, static_cast<DWORD>(text.size()),
                        const_cast<char*>(text.data())};
    DWORD_PTR result = FALSE;
    const LRESULT sent = SendMessageTimeoutA(instance, WM_COPYDATA, reinterpret_cast<WPARAM>(reply),
                                             reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                                             static_cast<UINT>(timeout.count()), &result);
    SetWindowLongPtrA(reply, GWLP_USERDATA, 0);
    DestroyWindow(reply);
    if (sent == 0) {
        return {Outcome::NoAnswer, "no answer within " + std::to_string(timeout.count()) + " ms"};
    }
    if (result == FALSE || answer.empty()) {
        return {Outcome::NoAnswer, "it refused the request"};
    }
    return {Outcome::Answered, answer};
}

} // namespace nkmidi
