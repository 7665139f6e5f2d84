// Runs nkCom.dll for real on Windows (under wine here): the endpoint on the loopback broadcast
// address with a window and a message loop, and the text functions on real OLE strings.
//
//   nkComWineTest                      every check below; exit code 0 when all pass
//   nkComWineTest --listen PORT COUNT  prints "ready", then each delivered text in hexadecimal
//   nkComWineTest --send PORT HEX...   sends each text given in hexadecimal
#include "WindowsTestSupport.h"

#include "nkCom.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using wintest::Check;
using wintest::DeliveryWindow;
using wintest::FrameAscii;
using wintest::PumpUntil;
using wintest::RawUdpSocket;
using wintest::RecordedMessageBoxes;

namespace {

constexpr UINT DeliveryMessage = 1027;
constexpr char Broadcast[] = "127.255.255.255";
// Ends a wait that would otherwise never end; no check depends on how long anything takes.
constexpr DWORD WaitLimit = 15000;

using Texts = std::vector<std::string>;

std::string Join(const Texts& texts) {
    std::string out;
    for (const std::string& text : texts) {
        out += "[" + wintest::Hex(text) + "]";
    }
    return out;
}

std::string OneLine(std::string text) {
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) {
        text.replace(at, 1, "\\n");
    }
    return text;
}

bool WaitForTexts(const DeliveryWindow& window, std::size_t count) {
    return PumpUntil([&] { return window.texts().size() >= count; }, WaitLimit);
}

// True when action puts no datagram on the watcher's port: the next datagram the watcher sees
// is the marker it broadcasts right after the action. An endpoint open on the port receives
// the marker too; it is delivered and then forgotten.
template <typename Action>
bool SendsNothing(RawUdpSocket& watcher, DeliveryWindow& window, bool endpointOpen, Action action) {
    watcher.Drain();
    window.Clear();
    action();
    watcher.BroadcastFramed("marker");
    std::string datagram;
    const bool nothingSent =
        watcher.Receive(datagram, WaitLimit) && datagram == FrameAscii("marker");
    if (endpointOpen) {
        WaitForTexts(window, 1);
    }
    window.Clear();
    return nothingSent;
}

void TestTextFunctions() {
    char escaped[64];
    Check(std::string(NKCOM_esc("\xE9"
                                "1\"\\",
                                escaped)) == "\\351\\061\\\"\\\\",
          "NKCOM_esc escapes a high byte, the digit after it, a quote and a backslash");
    char text[] = "REMOTE: \"a b\" x";
    char* fields[32];
    Check(NKCOM_parse(fields, text) == 3 && std::string(fields[1]) == "a b" && fields[3] == nullptr,
          "NKCOM_parse cuts a message with a quoted field into three fields");
}

BSTR* LockStrings(SAFEARRAY* array) {
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    return static_cast<BSTR*>(data);
}

void TestParseIntoBstrArray() {
    constexpr UINT ElementBytes = 6;
    // A lower bound of 1, as Visual Basic arrays often have: elements count from the data.
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 1, 5);
    BSTR* strings = LockStrings(array);
    for (int i = 0; i < 5; ++i) {
        strings[i] = SysAllocStringByteLen("######", ElementBytes);
    }
    SysFreeString(strings[2]);
    strings[2] = nullptr;
    SafeArrayUnaccessData(array);

    char text[] = "one \"two 2\" three fourfourfour five six seven eight";
    Check(NKCOM_parsevb(&array, text) == 8, "NKCOM_parsevb gives all 8 fields for 5 strings");
    strings = LockStrings(array);
    const Texts expected = {"one", "two 2", "", "fourfo", "five"};
    Texts actual;
    bool lengthsKept = true;
    for (int i = 0; i < 5; ++i) {
        actual.emplace_back(strings[i] != nullptr ? reinterpret_cast<const char*>(strings[i]) : "");
        lengthsKept =
            lengthsKept && (strings[i] == nullptr || SysStringByteLen(strings[i]) == ElementBytes);
    }
    const bool nullKept = strings[2] == nullptr;
    SafeArrayUnaccessData(array);
    Check(actual == expected && nullKept,
          "the fields fill the strings, cut to their byte length, the null string skipped: " +
              Join(actual));
    Check(lengthsKept, "the strings keep their byte length");
    Check(SafeArrayDestroy(array) == S_OK, "the array is unlocked again and can be destroyed");

    char again[] = "a b c";
    Check(NKCOM_parsevb(nullptr, again) == 3, "no array reference: the fields are counted");
    SAFEARRAY* none = nullptr;
    char more[] = "a b";
    Check(NKCOM_parsevb(&none, more) == 2, "a null array: the fields are counted");
}

void TestDelivery(DeliveryWindow& window, RawUdpSocket& watcher, unsigned port) {
    RecordedMessageBoxes().clear();
    window.Clear();
    watcher.Drain();
    NKCOM_init(window.handle(), DeliveryMessage, Broadcast, port);
    Check(RecordedMessageBoxes().empty(), "NKCOM_init on 127.255.255.255 opens without a box");

    const std::string longest(254, 'x');
    const std::string tooLong(255, 'y');
    const Texts sent = {"abc", "", "\xE9 and \x7F", longest, tooLong, "after"};
    // The receiver keeps the marker bytes; a framed message of 256 bytes is dropped.
    const Texts expected = {"abc", "", "\x7F\x69 and \x7F\x7F", longest, "after"};
    for (const std::string& text : sent) {
        NKCOM_send(text.c_str());
    }
    WaitForTexts(window, expected.size());
    Check(window.texts() == expected,
          "the texts come back through the window in order: " + Join(window.texts()));
    Check(window.badWParams() == 0, "every delivery has wParam 0");
    std::string first;
    Check(watcher.Receive(first, WaitLimit) && wintest::Hex(first) == "616263A6",
          "abc goes on the wire as 61 62 63 A6");
}

// Without an endpoint no send reaches the wire, with a text or without.
void TestSendsWithoutEndpoint(DeliveryWindow& window, RawUdpSocket& watcher,
                              const std::string& when) {
    Check(SendsNothing(watcher, window, false, [] { NKCOM_send("lost"); }),
          "NKCOM_send " + when + " sends nothing");
    Check(SendsNothing(watcher, window, false, [] { NKCOM_send(nullptr); }),
          "NKCOM_send of a null text " + when + " sends nothing");
}

void TestRepeatedInit(DeliveryWindow& window, RawUdpSocket& watcher, unsigned port) {
    RecordedMessageBoxes().clear();
    NKCOM_init(window.handle(), DeliveryMessage, Broadcast, port);
    Check(RecordedMessageBoxes().empty(), "a second NKCOM_init on the same port opens too");
    window.Clear();
    NKCOM_send("again");
    watcher.BroadcastFramed("marker");
    WaitForTexts(window, 2);
    Check(window.texts() == Texts{"again", "marker"},
          "after it every message is delivered once: " + Join(window.texts()));
}

// A message whose read notification got lost is still delivered, by the 5-second poll.
void TestPollAfterLostNotification(DeliveryWindow& window, RawUdpSocket& watcher) {
    window.Clear();
    watcher.Drain();
    NKCOM_send("late");
    std::string datagram;
    watcher.Receive(datagram, WaitLimit);
    // Everything queued for this thread is thrown away, until the library's notification (the
    // only private message this thread gets) has gone with it.
    bool notificationLost = false;
    const ULONGLONG deadline = GetTickCount64() + WaitLimit;
    while (!notificationLost && GetTickCount64() < deadline) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            notificationLost =
                notificationLost || (message.message >= WM_USER && message.message < WM_APP);
        }
        Sleep(10);
    }
    Check(notificationLost, "the read notification was queued and has been thrown away");
    WaitForTexts(window, 1);
    Check(window.texts() == Texts{"late"},
          "the poll timer still brings the message: " + Join(window.texts()));
}

void TestFailedInit(DeliveryWindow& window) {
    const unsigned port = wintest::FreeUdpPort();
    RawUdpSocket holder(port, true);
    Check(holder.ok(), "a socket holds a port without sharing");
    RecordedMessageBoxes().clear();
    NKCOM_init(window.handle(), DeliveryMessage, Broadcast, port);
    const auto& boxes = RecordedMessageBoxes();
    Check(boxes.size() == 1 && boxes[0].text == "Error opening UDP socket\n#10013" &&
              boxes[0].caption == "nkCom" && (boxes[0].type & MB_TYPEMASK) == MB_OK,
          "NKCOM_init on that port shows \"Error opening UDP socket\\n#10013\" with OK: " +
              (boxes.empty() ? std::string("no box") : OneLine(boxes[0].text)));
    TestSendsWithoutEndpoint(window, holder, "after a failed NKCOM_init");
}

// A program that unloads the library while its endpoint is open: the timer and the
// notification window go with it, so nothing calls into the unloaded code afterwards.
void TestUnloadWithOpenEndpoint(DeliveryWindow& window) {
    char path[MAX_PATH];
    GetModuleFileNameA(GetModuleHandleA("nkCom.dll"), path, sizeof path);
    std::string copy(path);
    copy.replace(copy.rfind('\\') + 1, std::string::npos, "nkComUnloadCopy.dll");
    CopyFileA(path, copy.c_str(), FALSE);
    HMODULE library = LoadLibraryA(copy.c_str());
    using InitFunction = void(NKCOM_CALL*)(HWND, unsigned, const char*, unsigned);
    auto init = reinterpret_cast<InitFunction>(
        reinterpret_cast<void*>(GetProcAddress(library, "NKCOM_init")));
    Check(init != nullptr, "a second copy of the library loads");
    if (init == nullptr) {
        return;
    }
    init(window.handle(), DeliveryMessage, Broadcast, wintest::FreeUdpPort());
    // Where the copy lies in memory, to recognise a call into it once it is gone.
    const auto base = reinterpret_cast<const char*>(library);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const auto inCopy = [&, size = headers->OptionalHeader.SizeOfImage](LPARAM address) {
        const auto at = reinterpret_cast<const char*>(address);
        return at >= base && at < base + size;
    };
    FreeLibrary(library);
    Check(GetModuleHandleA("nkCom.dll") != nullptr &&
              GetModuleHandleA("nkComUnloadCopy.dll") == nullptr,
          "it unloads with its endpoint open");
    // Past the poll timer's first expiry (5 s): a thread timer or a notification window left
    // behind would call the unloaded code. Such a message (a WM_TIMER names its callback) is
    // counted, not dispatched.
    int strayCalls = 0;
    const ULONGLONG deadline = GetTickCount64() + 6000;
    while (GetTickCount64() < deadline) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            const bool intoCopy = message.hwnd == nullptr
                                      ? message.message == WM_TIMER && inCopy(message.lParam)
                                      : inCopy(GetWindowLongPtrA(message.hwnd, GWLP_WNDPROC));
            if (intoCopy) {
                ++strayCalls;
            } else {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
        }
    }
    Check(strayCalls == 0, "nothing calls into the unloaded copy (" + std::to_string(strayCalls) +
                               " message(s) would)");
    DeleteFileA(copy.c_str());
}

int RunChecks() {
    Check(wintest::RecordMessageBoxesOf(GetModuleHandleA("nkCom.dll")),
          "the library's message boxes are recorded instead of shown");
    TestTextFunctions();
    TestParseIntoBstrArray();

    DeliveryWindow window(DeliveryMessage);
    const unsigned port = wintest::FreeUdpPort();
    RawUdpSocket watcher(port, false);
    Check(watcher.ok(), "a plain socket shares the test port");

    TestSendsWithoutEndpoint(window, watcher, "before any NKCOM_init");
    TestDelivery(window, watcher, port);
    Check(SendsNothing(watcher, window, true, [] { NKCOM_send(nullptr); }),
          "NKCOM_send of a null text with the endpoint open sends nothing");
    TestRepeatedInit(window, watcher, port);
    TestPollAfterLostNotification(window, watcher);
    NKCOM_close();
    NKCOM_close();
    TestSendsWithoutEndpoint(window, watcher, "after NKCOM_close twice");
    TestFailedInit(window);
    NKCOM_close();
    TestUnloadWithOpenEndpoint(window);
    return wintest::Summary();
}

// Opens the endpoint for the interoperation modes; says why when it did not open.
bool OpenEndpoint(const DeliveryWindow& window, unsigned port) {
    NKCOM_init(window.handle(), DeliveryMessage, Broadcast, port);
    if (RecordedMessageBoxes().empty()) {
        return true;
    }
    std::fprintf(stderr, "the endpoint did not open: %s\n", RecordedMessageBoxes()[0].text.c_str());
    return false;
}

int Listen(unsigned port, std::size_t count) {
    DeliveryWindow window(DeliveryMessage);
    if (!OpenEndpoint(window, port)) {
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    const bool complete = WaitForTexts(window, count);
    for (const std::string& text : window.texts()) {
        std::printf("%s\n", wintest::Hex(text).c_str());
    }
    std::fflush(stdout);
    NKCOM_close();
    return complete ? 0 : 3;
}

int Send(unsigned port, char** hexTexts, int count) {
    DeliveryWindow window(DeliveryMessage);
    if (!OpenEndpoint(window, port)) {
        return 1;
    }
    for (int i = 0; i < count; ++i) {
        std::string text;
        if (!wintest::ParseHex(hexTexts[i], text)) {
            std::fprintf(stderr, "not hexadecimal: %s\n", hexTexts[i]);
            return 2;
        }
        NKCOM_send(text.c_str());
    }
    NKCOM_close();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode.empty()) {
        return RunChecks();
    }
    wintest::RecordMessageBoxesOf(GetModuleHandleA("nkCom.dll"));
    if (mode == "--listen" && argc == 4) {
        return Listen(static_cast<unsigned>(std::atoi(argv[2])),
                      static_cast<std::size_t>(std::atoi(argv[3])));
    }
    if (mode == "--send" && argc >= 3) {
        return Send(static_cast<unsigned>(std::atoi(argv[2])), argv + 3, argc - 3);
    }
    std::fprintf(stderr, "usage: nkComWineTest [--listen PORT COUNT | --send PORT HEX...]\n");
    return 2;
}
