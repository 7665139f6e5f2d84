// The main window's side of the MIDI tests: a window that collects what the service's threads
// post, and a host that records the side effects of forwarding.
#pragma once

#include "base/MessagePoster.h"
#include "command/DeviceHost.h"

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace nkmidi::test {

struct PostedMessage {
    unsigned Message;
    std::uintptr_t WParam;
    std::intptr_t LParam;
    bool operator==(const PostedMessage&) const = default;
};

class TestWindow : public MessagePoster {
public:
    bool Post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) noexcept override {
        std::lock_guard lock(mutex_);
        posted_.push_back({message, wParam, lParam});
        return true;
    }
    std::vector<PostedMessage> Take() {
        std::lock_guard lock(mutex_);
        return std::exchange(posted_, {});
    }

private:
    std::mutex mutex_;
    std::vector<PostedMessage> posted_;
};

struct Balloon {
    int StringId;
    std::string Text;
    BalloonKind Kind;
    bool operator==(const Balloon&) const = default;
};

class TestHost : public DeviceHost {
public:
    Settings Live;
    std::string LastCommand;
    // Every side effect in the order it happened, e.g. "text AUXMIDI/0/144/60/1", "post 1028 0 0",
    // "activity", "send REMOTE: ...".
    std::vector<std::string> Log;
    std::vector<std::string> Sent;
    std::vector<std::string> Errors;
    std::vector<Balloon> Balloons;
    // Runs inside SendToNetwork, as a nested message loop of the link library would.
    std::function<void()> DuringSend;

    Settings& LiveSettings() override { return Live; }
    bool SettingsReady() const override { return true; }
    void SaveSettings() override { Log.push_back("save"); }
    void SetLastCommandText(const std::string& text) override {
        Log.push_back("text " + text);
        LastCommand = text;
    }
    void PostToSettingsDialog(unsigned message, std::uintptr_t wParam,
                              std::intptr_t lParam) override {
        Log.push_back("post " + std::to_string(message) + " " + std::to_string(wParam) + " " +
                      std::to_string(lParam));
    }
    void SignalActivity() override { Log.push_back("activity"); }
    bool linkUp = true;
    bool LinkUp() override { return linkUp; }
    void SendToNetwork(const std::string& message) override {
        Log.push_back("send " + message);
        Sent.push_back(message);
        if (DuringSend) {
            auto nested = std::move(DuringSend);
            DuringSend = nullptr;
            nested();
        }
    }
    void ShowErrorMessage(std::string_view text) override { Errors.emplace_back(text); }
    void ShowBalloon(int stringId, std::string_view text, BalloonKind kind) override {
        Balloons.push_back({stringId, std::string(text), kind});
    }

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
};

} // namespace nkmidi::test
