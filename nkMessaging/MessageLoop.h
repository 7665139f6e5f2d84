// The message loop of one thread: posted messages, timers and socket watches, waited for
// through one epoll descriptor that holds a wake-up eventfd (edge-triggered), a timerfd and the
// watched sockets.
//
// The deadlines live in the timer list; the timerfd is armed lazily. Whenever any code of the
// thread runs, the timerfd is armed no later than the earliest deadline, so timers fire in any
// loop of the thread, nested ones included. It is armed again only when the earliest deadline
// comes before the moment it is armed for: a timer restarted for later, or killed, costs no
// system call. When the timerfd then expires with nothing due, the loop arms it for the real
// earliest deadline. A timer restarted on every event (the activity indication's) so costs
// nothing per event.
#pragma once

#include "Messaging.h"
#include "PostQueue.h"
#include "TimerList.h"

#include <atomic>
#include <cstdint>
#include <unordered_map>

namespace nkmsg {

class MessageLoop {
public:
    // The calling thread's loop, made when first needed. Loops are kept for the life of the
    // process and handed to new threads when their thread ends, because posters on other
    // threads may still hold a pointer to them.
    static MessageLoop& Current();
    // The calling thread's loop if it has one.
    static MessageLoop* CurrentIfAny();

    bool Post(const PostedMessage& item);

    void SetTimer(const Timer& timer);
    bool KillTimer(const TimerKey& key);
    void KillTimersOf(std::uint64_t target);

    bool Watch(int descriptor, unsigned events, SocketHandler& handler);
    void Unwatch(int descriptor);

    int Run();
    void Quit(int code);
    int Descriptor() const { return epoll_; }
    std::optional<Clock::time_point> NextDeadline() const { return timers_.NextDeadline(); }
    // Waits at most timeoutMs (-1: without limit) and dispatches what is due.
    void Dispatch(int timeoutMs);

private:
    struct SocketWatch {
        SocketHandler* handler;
        std::uint32_t generation;
    };

    MessageLoop();
    void Retire();
    // Waits at most timeoutMs and dispatches what is ready; true when posted messages were.
    bool DispatchReady(int timeoutMs);
    void DispatchPosted();
    void DispatchTimers();
    void DispatchSocket(std::uint64_t token, std::uint32_t epollEvents);
    // Arms the timerfd for the earliest deadline if it is not armed for that moment or before.
    void ArmForEarliestDeadline();
    void ArmTimerDescriptor(std::optional<Clock::time_point> at);
    void Wake();
    friend struct LoopHolder;
    friend class LoopPool;

    int epoll_ = -1;
    int wake_ = -1;
    int timerDescriptor_ = -1;
    PostQueue<PostQueueCapacity> posted_;
    std::atomic<bool> wakePending_{false};
    TimerList timers_;
    std::optional<Clock::time_point> timerArmedFor_; // none: the timerfd is not armed
    std::unordered_map<int, SocketWatch> watches_;
    std::uint32_t nextWatchGeneration_ = 1;
    bool quitRequested_ = false;
    int quitCode_ = 0;
};

} // namespace nkmsg
