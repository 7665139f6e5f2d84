// The main window's side of the MIDI tests: a window that collects what the service's threads
// post, and a host whose real forwarder records the side effects of forwarding.
#pragma once

#include "../command/RecordingForwarder.h"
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

// The main window's side of the MIDI inputs, with a real forwarder whose side effects go to Log.
class TestHost : public DeviceHost {
public:
    // Every side effect in the order it happened, e.g. "text AUXMIDI/0/144/60/1", "post 1028 0 0",
    // "activity", "send REMOTE: ...".
    std::vector<std::string> Log;
    RecordingForwarder Link{Log};
    Settings& Live = Link.Forwarder.LiveSettings();
    std::vector<std::string>& Sent = Link.Sent;
    std::vector<std::string> Errors;
    std::vector<Balloon> Balloons;

    CommandForwarder& Forwarder() override { return Link.Forwarder; }
    Settings& LiveSettings() override { return Live; }
    bool SettingsReady() const override { return true; }
    void SaveSettings() override { Log.push_back("save"); }
    void ShowErrorMessage(std::string_view text) override { Errors.emplace_back(text); }
    void ShowBalloon(int stringId, std::string_view text, BalloonKind kind) override {
        Balloons.push_back({stringId, std::string(text), kind});
    }

    const std::string& LastCommand() const { return Link.Forwarder.LastCommandText(); }
    std::vector<std::string> SentCommands() const { return Link.SentCommands(); }
};

} // namespace nkmidi::test
