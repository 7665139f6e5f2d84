// A poster in front of the main window's that refuses the next posts, as a full message queue
// does, for the tests of the threads that post.
#pragma once

#include "base/MessagePoster.h"

#include <atomic>

namespace nkmidi::test {

class RefusingPoster final : public MessagePoster {
public:
    explicit RefusingPoster(MessagePoster& window) : window_(window) {}
    void RefuseNext(int posts) { refusalsLeft_.store(posts); }
    int Refused() const { return refused_.load(); }

    bool Post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) noexcept override {
        int left = refusalsLeft_.load();
        while (left > 0) {
            if (refusalsLeft_.compare_exchange_weak(left, left - 1)) {
                refused_.fetch_add(1);
                return false;
            }
        }
        return window_.Post(message, wParam, lParam);
    }

private:
    MessagePoster& window_;
    std::atomic<int> refusalsLeft_{0};
    std::atomic<int> refused_{0};
};

} // namespace nkmidi::test
