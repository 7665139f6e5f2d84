// The channel between starts of the program: `nkMidi --status` and a second start ask the
// instance that runs on the same settings file, which answers on its main window's thread. Each
// platform gives its own (a Unix socket in a folder of the user's alone; a message to a window
// found by a name made from the settings file).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace nkmidi {

enum class InstanceRequest { Status, ComeForward };

// A request on the wire: one line.
std::string_view InstanceRequestText(InstanceRequest request);
// The request of a line (without its line break); nothing for any other text.
std::optional<InstanceRequest> ParseInstanceRequest(std::string_view line);

// The answer to ComeForward.
inline constexpr std::string_view kComingForwardAnswer = "coming forward\n";

// How long a start waits for the running instance's answer.
inline constexpr std::chrono::milliseconds kInstanceAnswerTimeout{2000};

// What the running instance answers with.
class InstanceRequests {
public:
    virtual ~InstanceRequests() = default;
    // The whole answer to Status (StatusReport's text).
    virtual std::string StatusAnswer() = 0;
    // Brings the program's window forward, soon after the answer.
    virtual void ComeForward() = 0;
};

// While it lives, the instance answers the requests for its settings file.
class InstanceListener {
public:
    virtual ~InstanceListener() = default;
};

struct InstanceAnswer {
    enum class Outcome { Answered, NoInstance, NoAnswer };
    Outcome Result = Outcome::NoInstance;
    // The answer when Answered; otherwise why there is none, in words (may be empty).
    std::string Text;
};

class InstanceChannel {
public:
    virtual ~InstanceChannel() = default;
    // Starts answering for the settings file on the calling thread, whose message loop
    // delivers the requests. Nothing, and the reason in problem, when it cannot: another
    // instance answers for the file already, or the system refuses.
    virtual std::unique_ptr<InstanceListener>
    Listen(const std::string& iniPath, InstanceRequests& requests, std::string& problem) = 0;
    // Asks the instance of the settings file and waits for its answer at most timeout.
    virtual InstanceAnswer Ask(const std::string& iniPath, InstanceRequest request,
                               std::chrono::milliseconds timeout) = 0;
};

// The name under which the instance of a settings file is found: 16 hexadecimal digits made
// from the file's full path (as the platform writes it, letter case folded where the platform
// ignores it).
std::string InstanceName(std::string_view fullIniPath);

} // namespace nkmidi
