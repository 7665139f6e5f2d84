/*
 * Runs a message loop on a second thread and hands what it delivers to the test thread. The
 * constructor blocks until Run has published its result; from then on Loop appends each delivery
 * to a list under the mutex and wakes WaitFor. The destructor posts the stop message, which ends
 * the loop, and joins the thread.
 */
#include "RemoteMessageListener.h"

#include "Messaging.h"
#include "ToolSupport.h"
#include "nkCom.h"

#include <algorithm>
#include <iterator>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nkmidi::test {

namespace {

constexpr unsigned StopMessage = 0x8001;

} // namespace

class RemoteMessageListener::Loop final : public nkmsg::MessageHandler {
public:
    explicit Loop(RemoteMessageListener& owner) : owner_(owner) {}

    nkmsg::LResult HandleMessage(NkWindow*, unsigned message, nkmsg::WParam,
                                 nkmsg::LParam lParam) override {
        if (message == nktools::DeliveryMessage) {
            std::lock_guard lock(owner_.mutex_);
            // Copies the text while the delivery is being handled, so the list does not depend on
            // the sender's buffer.
            owner_.messages_.emplace_back(reinterpret_cast<const char*>(lParam));
            owner_.changed_.notify_all();
        } else if (message == StopMessage) {
            nkmsg::Quit(0);
        }
        return 0;
    }

private:
    RemoteMessageListener& owner_;
};

RemoteMessageListener::RemoteMessageListener(unsigned port) {
    thread_ = std::thread([this, port] { Run(port); });
    std::unique_lock lock(mutex_);
    // Once started_ is seen, target_ and listening_ no longer change, so they can be read without
    // the lock.
    changed_.wait(lock, [this] { return started_; });
}

RemoteMessageListener::~RemoteMessageListener() {
    nkmsg::PostMessage(target_, StopMessage, 0, 0);
    thread_.join();
}

// The endpoint's deliveries run on the thread that opened it, so this thread opens it, runs
// its loop until the stop message and closes it again.
void RemoteMessageListener::Run(unsigned port) {
    Loop loop(*this);
    NkWindow* target = nkmsg::CreateTarget(loop);
    bool listening = false;
    if (target != nullptr) {
        nktools::FailureWatch failures("listener");
        NKCOM_init(target, nktools::DeliveryMessage, "", port);
        listening = !failures.FailureShown();
    }
    {
        // Reached on failure too: without started_ the constructor would wait forever.
        std::lock_guard lock(mutex_);
        target_ = target;
        listening_ = listening;
        started_ = true;
        changed_.notify_all();
    }
    if (target == nullptr) {
        return;
    }
    if (listening) {
        nkmsg::Run();
    }
    // The endpoint delivers to the target, so it is closed before the target is destroyed.
    NKCOM_close();
    nkmsg::DestroyTarget(target);
}

std::vector<std::string> RemoteMessageListener::WaitFor(std::size_t count, const Filter& keep,
                                                        std::chrono::milliseconds limit) {
    std::vector<std::string> kept;
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, limit, [&] {
        // The predicate runs again at each wake-up, so the result is rebuilt from the whole list;
        // without the clear, messages would appear twice. Nothing is consumed: after a wait for 5,
        // the next must ask for 6 to see one more. On a timeout the shorter list is returned.
        kept.clear();
        std::copy_if(messages_.begin(), messages_.end(), std::back_inserter(kept), keep);
        return kept.size() >= count;
    });
    return kept;
}

} // namespace nkmidi::test
