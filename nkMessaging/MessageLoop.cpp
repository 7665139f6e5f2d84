#include "MessageLoop.h"

#include "TargetTable.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace nkmsg {

namespace {

constexpr std::uint64_t WakeToken = (std::uint64_t{1} << 63) | 1;
constexpr std::uint64_t TimerToken = (std::uint64_t{1} << 63) | 2;
constexpr int EventsPerWait = 16;

std::uint64_t SocketToken(int descriptor, std::uint32_t generation) {
    return (std::uint64_t{generation} << 32) | static_cast<std::uint32_t>(descriptor);
}

bool AddToEpoll(int epoll, int descriptor, std::uint32_t events, std::uint64_t token) {
    epoll_event event{};
    event.events = events;
    event.data.u64 = token;
    return epoll_ctl(epoll, EPOLL_CTL_ADD, descriptor, &event) == 0;
}

} // namespace

// Loops whose threads ended, ready for new threads.
class LoopPool {
public:
    static LoopPool& Instance() {
        static LoopPool* pool = new LoopPool; // outlives every thread's exit
        return *pool;
    }
    MessageLoop* Acquire() {
        std::lock_guard lock(mutex_);
        if (free_.empty()) {
            return new MessageLoop;
        }
        MessageLoop* loop = free_.back();
        free_.pop_back();
        return loop;
    }
    void Release(MessageLoop* loop) {
        std::lock_guard lock(mutex_);
        free_.push_back(loop);
    }

private:
    std::mutex mutex_;
    std::vector<MessageLoop*> free_;
};

struct LoopHolder {
    MessageLoop* loop = nullptr;
    ~LoopHolder() {
        if (loop != nullptr) {
            loop->Retire();
            LoopPool::Instance().Release(loop);
        }
    }
};

namespace {
thread_local LoopHolder currentLoop;
}

MessageLoop& MessageLoop::Current() {
    if (currentLoop.loop == nullptr) {
        currentLoop.loop = LoopPool::Instance().Acquire();
    }
    return *currentLoop.loop;
}

MessageLoop* MessageLoop::CurrentIfAny() {
    return currentLoop.loop;
}

MessageLoop::MessageLoop() {
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    timerDescriptor_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (epoll_ < 0 || wake_ < 0 || timerDescriptor_ < 0 ||
        !AddToEpoll(epoll_, wake_, EPOLLIN | EPOLLET, WakeToken) ||
        !AddToEpoll(epoll_, timerDescriptor_, EPOLLIN, TimerToken)) {
        // Without these descriptors the process cannot run any loop at all.
        std::abort();
    }
}

void MessageLoop::Retire() {
    TargetTable::Instance().DestroyTargetsOf(*this);
    timers_.Clear();
    ArmTimerDescriptor(std::nullopt);
    for (const auto& [descriptor, watch] : watches_) {
        epoll_ctl(epoll_, EPOLL_CTL_DEL, descriptor, nullptr);
    }
    watches_.clear();
    PostedMessage dropped;
    while (posted_.Pop(dropped)) {
        delete[] dropped.ownedText;
    }
    quitRequested_ = false;
}

bool MessageLoop::Post(const PostedMessage& item) {
    if (!posted_.Push(item)) {
        return false;
    }
    if (!wakePending_.exchange(true, std::memory_order_acq_rel)) {
        Wake();
    }
    return true;
}

void MessageLoop::Wake() {
    const std::uint64_t one = 1;
    // Fails only when the counter is near its maximum, and then the loop is awake anyway.
    [[maybe_unused]] const auto written = write(wake_, &one, sizeof one);
}

void MessageLoop::SetTimer(const Timer& timer) {
    timers_.Set(timer);
    ArmForEarliestDeadline();
}

// A killed timer leaves the timerfd as it is: it stays armed no later than the earliest
// deadline, and should it have been armed for the killed timer, its expiry finds nothing due
// and arms it for the next deadline, in whichever loop of the thread is running then.
bool MessageLoop::KillTimer(const TimerKey& key) {
    return timers_.Kill(key);
}

void MessageLoop::KillTimersOf(std::uint64_t target) {
    timers_.KillAllOf(target);
}

void MessageLoop::ArmForEarliestDeadline() {
    const auto next = timers_.NextDeadline();
    if (next && !(timerArmedFor_ && *timerArmedFor_ <= *next)) {
        ArmTimerDescriptor(next);
    }
}

void MessageLoop::ArmTimerDescriptor(std::optional<Clock::time_point> at) {
    itimerspec expiry{};
    if (at) {
        const auto since =
            std::chrono::duration_cast<std::chrono::nanoseconds>(at->time_since_epoch()).count();
        // steady_clock is CLOCK_MONOTONIC; a deadline of 0 would disarm, so use at least 1 ns.
        const long long nanoseconds = since > 0 ? since : 1;
        expiry.it_value.tv_sec = static_cast<time_t>(nanoseconds / 1000000000);
        expiry.it_value.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
    }
    timerfd_settime(timerDescriptor_, TFD_TIMER_ABSTIME, &expiry, nullptr);
    timerArmedFor_ = at;
}

bool MessageLoop::Watch(int descriptor, unsigned events, SocketHandler& handler) {
    std::uint32_t epollEvents = 0;
    if (events & SocketReadable) {
        epollEvents |= EPOLLIN;
    }
    if (events & SocketWritable) {
        epollEvents |= EPOLLOUT;
    }
    const std::uint32_t generation = nextWatchGeneration_;
    nextWatchGeneration_ = nextWatchGeneration_ % 0x7FFFFFFFu + 1;
    epoll_event event{};
    event.events = epollEvents;
    event.data.u64 = SocketToken(descriptor, generation);
    // A descriptor that was closed without Unwatch has left the epoll set by itself, so a
    // failed modification is retried as an addition.
    const bool known = watches_.contains(descriptor);
    if (!(known && epoll_ctl(epoll_, EPOLL_CTL_MOD, descriptor, &event) == 0) &&
        epoll_ctl(epoll_, EPOLL_CTL_ADD, descriptor, &event) != 0) {
        watches_.erase(descriptor);
        return false;
    }
    watches_[descriptor] = SocketWatch{&handler, generation};
    return true;
}

void MessageLoop::Unwatch(int descriptor) {
    if (watches_.erase(descriptor) != 0) {
        epoll_ctl(epoll_, EPOLL_CTL_DEL, descriptor, nullptr);
    }
}

int MessageLoop::Run() {
    while (!quitRequested_) {
        Dispatch(-1);
    }
    quitRequested_ = false;
    return quitCode_;
}

void MessageLoop::Quit(int code) {
    quitRequested_ = true;
    quitCode_ = code;
}

void MessageLoop::Dispatch(int timeoutMs) {
    // After posted messages the loop looks once more, without waiting: what their handlers did
    // is often ready by then (a broadcast that was sent comes back to the program's own socket
    // at once) and is dispatched in this wake-up rather than in one of its own.
    if (DispatchReady(timeoutMs) && !quitRequested_) {
        DispatchReady(0);
    }
}

bool MessageLoop::DispatchReady(int timeoutMs) {
    epoll_event events[EventsPerWait];
    const int count = epoll_wait(epoll_, events, EventsPerWait, timeoutMs);
    bool posted = false;
    for (int i = 0; i < count; ++i) {
        const std::uint64_t token = events[i].data.u64;
        if (token == WakeToken) {
            DispatchPosted();
            posted = true;
        } else if (token == TimerToken) {
            DispatchTimers();
        } else {
            DispatchSocket(token, events[i].events);
        }
    }
    return posted;
}

void MessageLoop::DispatchPosted() {
    // The wake-up eventfd is watched edge-triggered: every write is reported once, so its
    // counter is never read back (a read per wake-up would be one more system call; the
    // counter would take 2^64 writes to fill).
    wakePending_.exchange(false, std::memory_order_acq_rel);
    // At most one queue's worth per dispatch, so a handler that keeps posting to its own target
    // cannot keep the loop from its timers and sockets; the rest waits for the next dispatch.
    PostedMessage item;
    unsigned taken = 0;
    for (; taken < PostQueueCapacity && posted_.Pop(item); ++taken) {
        auto* target = reinterpret_cast<NkWindow*>(static_cast<std::uintptr_t>(item.target));
        const std::unique_ptr<char[]> ownedText(item.ownedText);
        const LParam lParam = ownedText ? reinterpret_cast<LParam>(ownedText.get()) : item.lParam;
        TargetSlot* slot = TargetTable::Instance().Find(target);
        if (slot != nullptr && slot->loop.load(std::memory_order_relaxed) == this) {
            slot->handler->HandleMessage(target, item.message, item.wParam, lParam);
        }
    }
    if (taken == PostQueueCapacity) {
        wakePending_.store(true, std::memory_order_release);
        Wake();
    }
}

void MessageLoop::DispatchTimers() {
    // The read fails when a handler that ran before in this dispatch has armed the timerfd
    // again meanwhile; it then stays armed for that moment.
    std::uint64_t expirations;
    if (::read(timerDescriptor_, &expirations, sizeof expirations) == sizeof expirations) {
        timerArmedFor_.reset();
    }
    const auto now = Clock::now();
    for (const TimerKey& key : timers_.DueAt(now)) {
        const auto timer = timers_.TakeForFiring(key, now);
        if (!timer) {
            continue;
        }
        // Armed before the handler runs: a handler may run a nested loop (a dialog opened from
        // a timer), and the timers must keep firing in it. A timer still due in this dispatch
        // fires in the nested loop, and is then no longer due here.
        ArmForEarliestDeadline();
        if (timer->key.target == 0) {
            timer->proc(timer->key.id, timer->context);
            continue;
        }
        auto* target = reinterpret_cast<NkWindow*>(static_cast<std::uintptr_t>(key.target));
        TargetSlot* slot = TargetTable::Instance().Find(target);
        if (slot != nullptr) {
            slot->handler->HandleMessage(target, TimerMessage, key.id, 0);
        }
    }
    ArmForEarliestDeadline();
}

void MessageLoop::DispatchSocket(std::uint64_t token, std::uint32_t epollEvents) {
    const auto descriptor = static_cast<int>(token & 0xFFFFFFFFu);
    const auto generation = static_cast<std::uint32_t>(token >> 32);
    const auto found = watches_.find(descriptor);
    if (found == watches_.end() || found->second.generation != generation) {
        return; // unwatched or replaced by a handler that ran before in this dispatch
    }
    unsigned events = 0;
    if (epollEvents & (EPOLLIN | EPOLLERR | EPOLLHUP)) {
        events |= SocketReadable;
    }
    if (epollEvents & EPOLLOUT) {
        events |= SocketWritable;
    }
    found->second.handler->OnSocketReady(descriptor, events);
}

} // namespace nkmsg
