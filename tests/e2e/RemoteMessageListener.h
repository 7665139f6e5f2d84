// The link library's endpoint of the test process, run on a thread of its own: every message
// it delivers is kept, in order of arrival, for the test to wait for and read.
#pragma once

#include "FreeUdpPort.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct NkWindow;

namespace nkmidi::test {

class RemoteMessageListener {
public:
    explicit RemoteMessageListener(unsigned port);
    ~RemoteMessageListener();
    RemoteMessageListener(const RemoteMessageListener&) = delete;
    RemoteMessageListener& operator=(const RemoteMessageListener&) = delete;

    // False when the library could not open the endpoint (it showed a failure).
    bool IsListening() const { return listening_; }
    using Filter = std::function<bool(const std::string&)>;
    // Waits until count messages that pass the filter have arrived, with a generous limit so
    // that a broken bridge fails the test instead of hanging it; returns every message that
    // passes it, received so far.
    std::vector<std::string> WaitFor(
        std::size_t count, const Filter& keep = [](const std::string&) { return true; },
        std::chrono::milliseconds limit = std::chrono::seconds(20));

private:
    class Loop;
    void Run(unsigned port);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> messages_;
    bool started_ = false;
    bool listening_ = false;
    NkWindow* target_ = nullptr;
    std::thread thread_;
};

using nktest::FreeUdpPort;

} // namespace nkmidi::test
