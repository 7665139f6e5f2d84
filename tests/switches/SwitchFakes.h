// Fakes for the COM switches: a serial service whose ports change their lines from a test
// thread and fail as unplugged adapters do, a main window that records every side effect, the
// error dialog's answers, waits that do not sleep, and a message target that records 1044 and
// 1045 as the main window receives them.
#pragma once

#include "../base/linux/NkWindowPoster.h"
#include "../command/RecordingForwarder.h"
#include "command/DeviceHost.h"
#include "switches/AudioMute.h"
#include "switches/ComPortErrorPrompt.h"
#include "switches/ComPortNames.h"
#include "switches/ComSleeper.h"
#include "switches/SerialPortService.h"

#include <Messaging.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace nkmidi::test {

// The lines of a port, shared by the test and the port's polling thread.
class FakeLines {
public:
    void Set(std::uint32_t status) {
        std::lock_guard lock(mutex_);
        status_ = status;
        failing_ = false;
        refusing_ = false;
        readsAtChange_ = reads_;
    }
    // Every read fails from now on, as after the adapter was pulled out. Gives the number of
    // reads made before.
    int Unplug() {
        std::lock_guard lock(mutex_);
        failing_ = true;
        readsAtChange_ = reads_;
        return reads_;
    }
    // Every read is refused from now on, as by a device without modem-status lines.
    void RefuseReads() {
        std::lock_guard lock(mutex_);
        failing_ = true;
        refusing_ = true;
        readsAtChange_ = reads_;
    }
    // Fails the next n reads, then reads the lines again.
    void FailNextReads(int n) {
        std::lock_guard lock(mutex_);
        failuresLeft_ = n;
    }
    // Waits until the polling thread has read the lines since the last change, so the next
    // change cannot undo this one unseen.
    void WaitUntilSeen() {
        std::unique_lock lock(mutex_);
        readDone_.wait(lock, [&] { return reads_ > readsAtChange_; });
    }
    int Reads() const {
        std::lock_guard lock(mutex_);
        return reads_;
    }

    ModemStatusRead Read() {
        std::lock_guard lock(mutex_);
        ++reads_;
        readDone_.notify_all();
        if (failing_ || failuresLeft_ > 0) {
            failuresLeft_ = failuresLeft_ > 0 ? failuresLeft_ - 1 : 0;
            return {std::nullopt, refusing_};
        }
        return {status_};
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable readDone_;
    std::uint32_t status_ = 0;
    bool failing_ = false;
    bool refusing_ = false;
    int failuresLeft_ = 0;
    int reads_ = 0;
    int readsAtChange_ = 0;
};

class FakeSerialPort final : public SerialPort {
public:
    FakeSerialPort(std::shared_ptr<FakeLines> lines, std::atomic<int>& openPorts)
        : lines_(std::move(lines)), openPorts_(openPorts) {
        ++openPorts_;
    }
    ~FakeSerialPort() override { --openPorts_; }
    ModemStatusRead ReadModemStatus() override { return lines_->Read(); }

private:
    std::shared_ptr<FakeLines> lines_;
    std::atomic<int>& openPorts_;
};

struct OpenCall {
    std::string name;
    bool rtsOn;
    bool dtrOn;
};

// Like the system, it opens only the ports that are present: any other name fails as a missing
// device does.
class FakeSerialService final : public SerialPortService {
public:
    std::vector<int> present;
    // Results of the next opens of present ports, in order; when empty, every such open
    // succeeds.
    std::deque<SerialOpenStatus> openResults;
    std::vector<OpenCall> opens;
    std::shared_ptr<FakeLines> lines = std::make_shared<FakeLines>();
    std::atomic<int> openPorts{0};

    std::vector<int> ListComNumbers() override { return present; }
    std::string PortLabel(const std::string& name) const override {
        return name + " (/dev/fake-" + name + ")";
    }
    SerialOpenResult Open(const std::string& name, bool rtsOn, bool dtrOn) override {
        opens.push_back({name, rtsOn, dtrOn});
        const int number = ComNumberOfName(name);
        if (number == 0 || std::find(present.begin(), present.end(), number) == present.end()) {
            return {SerialOpenStatus::OpenFailed, nullptr, ENOENT};
        }
        SerialOpenStatus status = SerialOpenStatus::Opened;
        if (!openResults.empty()) {
            status = openResults.front();
            openResults.pop_front();
        }
        if (status != SerialOpenStatus::Opened) {
            return {status, nullptr};
        }
        return {status, std::make_unique<FakeSerialPort>(lines, openPorts)};
    }
};

// Records each wait instead of sleeping.
class RecordingSleeper final : public ComSleeper {
public:
    std::vector<std::chrono::milliseconds> waits;
    void Sleep(std::chrono::milliseconds duration) override { waits.push_back(duration); }
};

// Answers the error dialog from a script; a hook runs while the "dialog" is open, as the main
// window's messages and timers do during the real modal loop.
class FakePrompt final : public ComPortErrorPrompt {
public:
    std::deque<ComPortErrorChoice> answers;
    std::vector<std::string> asked;
    std::function<void()> whileOpen;

    ComPortErrorChoice AskComPortError(const std::string& portName) override {
        asked.push_back(portName);
        if (whileOpen) {
            whileOpen();
        }
        const ComPortErrorChoice answer = answers.empty() ? ComPortErrorRetry : answers.front();
        if (!answers.empty()) {
            answers.pop_front();
        }
        return answer;
    }
};

// The main window's side of the switches and the system audio, as one ordered log of side
// effects.
class FakeHost final : public DeviceHost, public AudioMute {
public:
    std::vector<std::string> log;
    RecordingForwarder link{log};
    Settings& settings = link.Forwarder.LiveSettings();
    bool ready = true;

    CommandForwarder& Forwarder() override { return link.Forwarder; }
    Settings& LiveSettings() override { return settings; }
    bool SettingsReady() const override { return ready; }
    void SaveSettings() override { log.push_back("save"); }
    void ShowErrorMessage(std::string_view text) override {
        log.push_back("error " + std::string(text));
    }
    // False as a mute service without a thread, or whose queue is full, answers.
    bool muteQueues = true;
    bool Execute(AudioCommand command) override {
        static const char* const names[] = {"down", "up", "mute"};
        log.push_back(std::string("audio ") + names[static_cast<int>(command)]);
        return muteQueues;
    }
    void ShowBalloon(int stringId, std::string_view text, BalloonKind kind) override {
        log.push_back("balloon " + std::to_string(stringId) + " " + std::string(text) +
                      (kind == BalloonKind::Warning ? " warning" : " information"));
    }

    // The log entries that start with prefix.
    std::vector<std::string> Entries(std::string_view prefix) const {
        std::vector<std::string> found;
        for (const auto& entry : log) {
            if (entry.rfind(prefix, 0) == 0) {
                found.push_back(entry);
            }
        }
        return found;
    }
};

struct ReceivedMessage {
    unsigned message;
    nkmsg::WParam wParam;
    nkmsg::LParam lParam;
    bool operator==(const ReceivedMessage&) const = default;
};

// A message target of the test's thread standing in for the main window; each message is
// recorded and then handed to onMessage.
class RecordingWindow final : public nkmsg::MessageHandler {
public:
    RecordingWindow() : target_(nkmsg::CreateTarget(*this)), poster_(target_) {}
    ~RecordingWindow() override { nkmsg::DestroyTarget(target_); }
    // Posts to this window from any thread, as the main window's poster does.
    MessagePoster& Poster() { return poster_; }

    std::vector<ReceivedMessage> received;
    std::function<void(const ReceivedMessage&)> onMessage;

    nkmsg::LResult HandleMessage(NkWindow*, unsigned message, nkmsg::WParam wParam,
                                 nkmsg::LParam lParam) override {
        received.push_back({message, wParam, lParam});
        if (onMessage) {
            onMessage(received.back());
        }
        return 0;
    }

private:
    NkWindow* target_;
    NkWindowPoster poster_;
};

} // namespace nkmidi::test
