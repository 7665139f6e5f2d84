// Loads the 32-bit nkCom.dll as the network's other 32-bit programs do, at run time by file
// name, and drives its six exports through their decorated standard-call names
// (_NKCOM_init@16 and so on) and the five plain ones: escaping, parsing into fields and into a
// real BSTR array, the endpoint on the loopback broadcast address delivering into a window of
// this program, and closing it. A wrong argument size in a name, or a calling convention that
// leaves the stack unbalanced, shows up here as a failed check or a crash.
//   nkCom32LoadTest      every check; exit code 0 when all pass
#include "WindowsTestSupport.h"

#include <oleauto.h>

#include <cstdio>
#include <string>
#include <vector>

using wintest::Check;

namespace {

constexpr UINT DeliveryMessage = 1027;
constexpr char Broadcast[] = "127.255.255.255";
constexpr DWORD WaitLimit = 30000;

using InitCall = void(__stdcall*)(HWND, unsigned, const char*, unsigned);
using CloseCall = void(__stdcall*)();
using SendCall = void(__stdcall*)(const char*);
using EscCall = char*(__stdcall*)(const char*, char*);
using ParseCall = int(__stdcall*)(char**, char*);
using ParseVbCall = int(__stdcall*)(SAFEARRAY**, char*);

// The six functions as bound through one set of names.
struct Exports {
    // A member stays null when the library doesn't export the name, so it must be tested before it
    // is called.
    InitCall init = nullptr;
    CloseCall close = nullptr;
    SendCall send = nullptr;
    EscCall esc = nullptr;
    ParseCall parse = nullptr;
    ParseVbCall parsevb = nullptr;
};

// GetProcAddress knows nothing of the signature, so Call must match the export exactly: a
// standard-call function removes its own arguments from the stack. The step through void* avoids
// compiler warnings about casting between unlike function types.
template <typename Call> Call Bind(HMODULE library, const char* name) {
    return reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

Exports BindDecorated(HMODULE library) {
    // The number after @ is the size of the arguments in bytes: four of 4 bytes make 16 for init,
    // two make 8 for esc.
    return {
        Bind<InitCall>(library, "_NKCOM_init@16"),  Bind<CloseCall>(library, "_NKCOM_close@0"),
        Bind<SendCall>(library, "_NKCOM_send@4"),   Bind<EscCall>(library, "_NKCOM_esc@8"),
        Bind<ParseCall>(library, "_NKCOM_parse@8"), Bind<ParseVbCall>(library, "_NKCOM_parsevb@8")};
}

// NKCOM_parsevb has no plain name.
Exports BindPlain(HMODULE library) {
    return {Bind<InitCall>(library, "NKCOM_init"),   Bind<CloseCall>(library, "NKCOM_close"),
            Bind<SendCall>(library, "NKCOM_send"),   Bind<EscCall>(library, "NKCOM_esc"),
            Bind<ParseCall>(library, "NKCOM_parse"), Bind<ParseVbCall>(library, "NKCOM_parsevb")};
}

void CheckNames(const Exports& decorated, const Exports& plain) {
    Check(decorated.init && decorated.close && decorated.send && decorated.esc && decorated.parse &&
              decorated.parsevb,
          "all six decorated names are exported");
    // Two null pointers would compare equal too; the check above has then already failed.
    Check(plain.init == decorated.init && plain.close == decorated.close &&
              plain.send == decorated.send && plain.esc == decorated.esc &&
              plain.parse == decorated.parse,
          "the five plain names are the same functions");
    Check(plain.parsevb == nullptr, "NKCOM_parsevb has its decorated name only");
}

void CheckEscaping(const Exports& decorated, const Exports& plain) {
    struct Way {
        const char* name;
        EscCall esc;
    };
    for (const Way& way : {Way{"decorated", decorated.esc}, Way{"plain", plain.esc}}) {
        char escaped[64];
        // The literal is split because a hexadecimal escape takes every hexadecimal digit that
        // follows: "\xE91" would be read as one character.
        const char* result = way.esc("\xE9"
                                     "1\" \\",
                                     escaped);
        // 0xE9 is octal 351 and the digit 1 is octal 061; the quote and the backslash each get a
        // backslash, and the space stays. The result must be the caller's own buffer.
        Check(result == escaped && std::string(escaped) == "\\351\\061\\\" \\\\",
              std::string("NKCOM_esc (") + way.name +
                  ") escapes a high byte, the digit after it, a quote and a backslash");
    }
}

void CheckParsing(const Exports& exports) {
    char text[] = "REMOTE: \"MIDI\" \"\" \"AUXMIDI/1/144/60/100\" 1";
    char* fields[32];
    const int count = exports.parse(fields, text);
    // The quoted empty text counts as a field, and the entry after the last field, fields[5], is
    // null.
    Check(count == 5 && std::string(fields[1]) == "MIDI" && std::string(fields[2]).empty() &&
              std::string(fields[3]) == "AUXMIDI/1/144/60/100" && fields[5] == nullptr,
          "NKCOM_parse cuts a REMOTE message into its five fields");
}

void CheckParseIntoBstrArray(const Exports& exports) {
    constexpr UINT ElementBytes = 6;
    // Three strings for a message of four fields, so the returned count is seen to go beyond the
    // array's size.
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, 3);
    BSTR* strings = nullptr;
    SafeArrayAccessData(array, reinterpret_cast<void**>(&strings));
    for (int i = 0; i < 3; ++i) {
        // A BSTR of six single bytes, not wide characters; the # signs are there to be
        // overwritten.
        strings[i] = SysAllocStringByteLen("######", ElementBytes);
    }
    // This lock is given back before the call, so that a lock still held at the end could only be
    // the library's.
    SafeArrayUnaccessData(array);

    char text[] = "REMOTE: \"a b\" AUXMIDI/1/144/60/100 1";
    Check(exports.parsevb(&array, text) == 4, "NKCOM_parsevb gives all 4 fields for 3 strings");
    SafeArrayAccessData(array, reinterpret_cast<void**>(&strings));
    std::vector<std::string> filled;
    bool lengthsKept = true;
    for (int i = 0; i < 3; ++i) {
        // Read up to the first zero byte, so "a b" comes out whole although its string is six
        // bytes long. "AUXMIDI/1/144/60/100" keeps only its first six, "AUXMID".
        filled.emplace_back(reinterpret_cast<const char*>(strings[i]));
        lengthsKept = lengthsKept && SysStringByteLen(strings[i]) == ElementBytes;
    }
    SafeArrayUnaccessData(array);
    Check(filled == std::vector<std::string>{"REMOTE", "a b", "AUXMID"},
          "the fields fill the strings, cut to their byte length: " + filled[0] + "|" + filled[1] +
              "|" + filled[2]);
    Check(lengthsKept, "the strings keep their byte length");
    // SafeArrayDestroy fails on an array that is still locked.
    Check(SafeArrayDestroy(array) == S_OK, "the array is unlocked again and can be destroyed");
}

// The endpoint: a message sent through each name comes back into this program's window.
void CheckEndpoint(const Exports& decorated, const Exports& plain) {
    wintest::DeliveryWindow window(DeliveryMessage);
    const unsigned port = wintest::FreeUdpPort();
    // Bound before the endpoint opens, so that the datagrams sent later wait in its queue; not
    // exclusive, so that the library can bind the same port.
    wintest::RawUdpSocket watcher(port, false);
    wintest::RecordedMessageBoxes().clear();
    decorated.init(window.handle(), DeliveryMessage, Broadcast, port);
    Check(wintest::RecordedMessageBoxes().empty(),
          "NKCOM_init on 127.255.255.255 opens without a box");

    const std::vector<std::string> sent = {"REMOTE: \"MIDI\" \"\" \"AUXMIDI/1/144/60/100\" 1",
                                           "through the plain name"};
    decorated.send(sent[0].c_str());
    plain.send(sent[1].c_str());
    // The window receives its texts while this pumps; it ends as soon as both are there.
    wintest::PumpUntil([&] { return window.texts().size() >= sent.size(); }, WaitLimit);
    Check(window.texts() == sent, "both messages come back into the window, in order");
    std::string datagram;
    Check(watcher.Receive(datagram, WaitLimit) && datagram == wintest::FrameAscii(sent[0]),
          "the first goes on the wire framed with its checksum byte");

    decorated.close();
    // The datagram of the second message is still queued here and would otherwise be taken for the
    // marker below.
    watcher.Drain();
    window.Clear();
    plain.send("after close");
    // The marker goes out after the send on the closed endpoint. Had that send reached the wire,
    // its datagram would come first and the next check would read it instead of the marker.
    watcher.BroadcastFramed("marker");
    Check(watcher.Receive(datagram, WaitLimit) && datagram == wintest::FrameAscii("marker"),
          "after NKCOM_close nothing is sent");
    // The condition never holds, so this pumps for the full half second and gives a stray delivery
    // time to show up.
    wintest::PumpUntil([] { return false; }, 500);
    Check(window.texts().empty(), "and nothing is delivered");
    // Closes an endpoint that is already closed, this time through the plain name; the call has to
    // return normally.
    plain.close();
}

} // namespace

int main() {
    HMODULE library = LoadLibraryA("nkCom.dll");
    Check(library != nullptr, "nkCom.dll loads by its file name");
    if (library == nullptr) {
        return wintest::Summary();
    }
    // Comes before any export is called, since a real message box would hold the run until someone
    // answered it.
    Check(wintest::RecordMessageBoxesOf(library),
          "the library's message boxes are recorded instead of shown");
    const Exports decorated = BindDecorated(library);
    const Exports plain = BindPlain(library);
    CheckNames(decorated, plain);
    // Tests each pointer that the checks below call. The plain parsevb is left out, as it is
    // expected to be null.
    if (decorated.init && decorated.close && decorated.send && decorated.esc && decorated.parse &&
        decorated.parsevb && plain.esc && plain.send && plain.close) {
        CheckEscaping(decorated, plain);
        CheckParsing(decorated);
        CheckParseIntoBstrArray(decorated);
        CheckEndpoint(decorated, plain);
    }
    // The function pointers in both sets must not be used after this.
    FreeLibrary(library);
    return wintest::Summary();
}
