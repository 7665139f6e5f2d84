// A real command forwarder over a link library and sinks that write every side effect into one
// ordered log: "text <LastCommandText>" and "post 1028 0 <device>" when the settings dialog is
// told, "post 1029 <line> <pressed>", "activity", "send <REMOTE message>".
#pragma once

#include "command/CommandForwarder.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace nkmidi::test {

class RecordingForwarder : public LinkLibrary, public SettingsDialogPost, public ActivitySignal {
public:
    explicit RecordingForwarder(std::vector<std::string>& log) : log_(log) {}

    EventRecord Record;
    CommandForwarder Forwarder{*this, Record, *this, *this};
    // The messages handed to the link library, in order.
    std::vector<std::string> Sent;
    // Why the route or the socket fails; empty while they work.
    std::string RouteFailure;
    std::string SocketFailure;
    // Runs inside Send, as a nested message loop of the link library would.
    std::function<void()> DuringSend;

    std::string Init(WindowHandle, unsigned, const std::string&, unsigned) override {
        return SocketFailure;
    }
    void Close() override {}
    void Send(const std::string& text) override {
        log_.push_back("send " + text);
        Sent.push_back(text);
        if (DuringSend) {
            std::exchange(DuringSend, nullptr)();
        }
    }
    std::string RouteProblem() override {
        ++RouteLookUps;
        return RouteFailure;
    }
    int RouteLookUps = 0;

    void PostToSettingsDialog(unsigned message, std::uintptr_t wParam,
                              std::intptr_t lParam) override {
        if (message == MsgCommandTextChangedNumber) {
            log_.push_back("text " + Forwarder.LastCommandText());
        }
        log_.push_back("post " + std::to_string(message) + " " + std::to_string(wParam) + " " +
                       std::to_string(lParam));
    }
    void SignalActivity() override { log_.push_back("activity"); }

    // The command texts of the REMOTE messages sent so far, in order.
    std::vector<std::string> SentCommands() const {
        std::vector<std::string> commands;
        for (const auto& message : Sent) {
            const auto end = message.rfind("\" 1");
            const auto begin = message.rfind('"', end - 1);
            commands.push_back(message.substr(begin + 1, end - begin - 1));
        }
        return commands;
    }

private:
    static constexpr unsigned MsgCommandTextChangedNumber = 1028;
    std::vector<std::string>& log_;
};

} // namespace nkmidi::test
