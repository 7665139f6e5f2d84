// The message loop of one thread: posted messages, timers and socket watches, waited for
// through one epoll descriptor that holds a wake-up eventfd, a timerfd set to the earliest
// timer and the watched sockets.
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
    void DispatchPosted();
    void DispatchTimers();
    void DispatchSocket(std::uint64_t token, std::uint32_t epollEvents);
    void ArmTimerDescriptor();
    void Wake();
    friend struct LoopHolder;
    friend class LoopPool;

    int epoll_ = -1;
    int wake_ = -1;
    int timerDescriptor_ = -1;
    PostQueue<PostQueueCapacity> posted_;
    std::atomic<bool> wakePending_{false};
    TimerList timers_;
    std::unordered_map<int, SocketWatch> watches_;
    std::uint32_t nextWatchGeneration_ = 1;
    bool quitRequested_ = false;
    int quitCode_ = 0;
};

} // namespace nkmsg
