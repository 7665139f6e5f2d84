// A link watch as the platforms' watches behave: it refuses what is no dotted address (or,
// with refuses set, everything, as where the system gives no notifications), tells its first
// verdict within Watch, and tells later ones when the test says so.
#pragma once

#include "command/LinkWatch.h"

#include <string>
#include <vector>

namespace nkmidi::test {

class FakeLinkWatch : public LinkWatch {
public:
    bool Watch(const std::string& address, Listener listener) override {
        watched.push_back(address);
        listener_ = nullptr;
        if (refuses || address.find_first_not_of("0123456789.") != std::string::npos) {
            return false;
        }
        listener_ = std::move(listener);
        listener_({"lo", firstProblem});
        return true;
    }
    void Stop() override {
        ++stops;
        listener_ = nullptr;
    }
    void OnChangeNotified() override { ++notified; }
    // The system's notice of a change: the verdict that follows.
    void Tell(const std::string& problem) {
        if (listener_) {
            listener_({"lo", problem});
        }
    }

    bool refuses = false;
    std::string firstProblem;
    std::vector<std::string> watched;
    int stops = 0;
    int notified = 0;

private:
    Listener listener_;
};

} // namespace nkmidi::test
