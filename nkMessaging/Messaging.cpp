// The functions of the messaging layer: they find the target's or the calling thread's loop
// and hand over to it.
#include "Messaging.h"

#include "MessageLoop.h"
#include "TargetTable.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

namespace nkmsg {

namespace {

std::uint64_t HandleValue(NkWindow* target) {
    return reinterpret_cast<std::uintptr_t>(target);
}

// The slot of a live target that belongs to the calling thread, or null.
TargetSlot* FindOwnTarget(NkWindow* target) {
    TargetSlot* slot = TargetTable::Instance().Find(target);
    MessageLoop* own = MessageLoop::CurrentIfAny();
    if (slot == nullptr || own == nullptr || slot->loop.load(std::memory_order_relaxed) != own) {
        return nullptr;
    }
    return slot;
}

Timer MakeTimer(TimerKey key, unsigned milliseconds, TimerMode mode) {
    Timer timer;
    timer.key = key;
    // A repeating timer of 0 ms would leave the loop no time for anything else.
    timer.period = std::chrono::milliseconds(
        mode == TimerMode::Repeating ? std::max(milliseconds, 1u) : milliseconds);
    timer.mode = mode;
    timer.deadline = Clock::now() + timer.period;
    return timer;
}

std::atomic<TimerId> nextThreadTimerId{1};

} // namespace

// Defined here, so that the type information of the interfaces lives in this library only and
// a library that implements them exports nothing of them.
MessageHandler::~MessageHandler() = default;
SocketHandler::~SocketHandler() = default;
MessageBoxService::~MessageBoxService() = default;

NkWindow* CreateTarget(MessageHandler& handler) {
    return TargetTable::Instance().Create(MessageLoop::Current(), handler);
}

bool DestroyTarget(NkWindow* target) {
    if (FindOwnTarget(target) == nullptr) {
        return false;
    }
    MessageLoop::Current().KillTimersOf(HandleValue(target));
    TargetTable::Instance().Destroy(target);
    return true;
}

bool IsTarget(NkWindow* target) {
    return TargetTable::Instance().Find(target) != nullptr;
}

bool PostMessage(NkWindow* target, unsigned message, WParam wParam, LParam lParam) {
    TargetSlot* slot = TargetTable::Instance().Find(target);
    if (slot == nullptr) {
        return false;
    }
    // The loop may have passed to another thread since the look-up; that loop's dispatch
    // finds the handle stale and drops the message.
    MessageLoop* loop = slot->loop.load(std::memory_order_acquire);
    return loop->Post(PostedMessage{HandleValue(target), message, wParam, lParam});
}

bool PostTextMessage(NkWindow* target, unsigned message, WParam wParam, const char* text) {
    TargetSlot* slot = TargetTable::Instance().Find(target);
    if (slot == nullptr || text == nullptr) {
        return false;
    }
    const std::size_t size = std::strlen(text) + 1;
    auto copy = std::make_unique<char[]>(size);
    std::memcpy(copy.get(), text, size);
    MessageLoop* loop = slot->loop.load(std::memory_order_acquire);
    PostedMessage item{HandleValue(target), message, wParam, 0};
    item.ownedText = copy.get();
    if (!loop->Post(item)) {
        return false;
    }
    copy.release(); // the loop frees it once delivered or dropped
    return true;
}

bool SendMessage(NkWindow* target, unsigned message, WParam wParam, LParam lParam,
                 LResult* result) {
    TargetSlot* slot = FindOwnTarget(target);
    if (slot == nullptr) {
        return false;
    }
    const LResult answer = slot->handler->HandleMessage(target, message, wParam, lParam);
    if (result != nullptr) {
        *result = answer;
    }
    return true;
}

bool SetTimer(NkWindow* target, TimerId id, unsigned milliseconds, TimerMode mode) {
    if (FindOwnTarget(target) == nullptr) {
        return false;
    }
    MessageLoop::Current().SetTimer(MakeTimer({HandleValue(target), id}, milliseconds, mode));
    return true;
}

bool KillTimer(NkWindow* target, TimerId id) {
    if (FindOwnTarget(target) == nullptr) {
        return false;
    }
    return MessageLoop::Current().KillTimer({HandleValue(target), id});
}

TimerId SetThreadTimer(TimerId id, unsigned milliseconds, ThreadTimerProc proc, void* context,
                       TimerMode mode) {
    if (proc == nullptr) {
        return 0;
    }
    if (id == 0) {
        id = nextThreadTimerId.fetch_add(1, std::memory_order_relaxed);
    }
    Timer timer = MakeTimer({0, id}, milliseconds, mode);
    timer.proc = proc;
    timer.context = context;
    MessageLoop::Current().SetTimer(timer);
    return id;
}

bool KillThreadTimer(TimerId id) {
    MessageLoop* loop = MessageLoop::CurrentIfAny();
    return loop != nullptr && loop->KillTimer({0, id});
}

bool WatchSocket(int descriptor, unsigned events, SocketHandler& handler) {
    return MessageLoop::Current().Watch(descriptor, events, handler);
}

void UnwatchSocket(int descriptor) {
    if (MessageLoop* loop = MessageLoop::CurrentIfAny()) {
        loop->Unwatch(descriptor);
    }
}

int Run() {
    return MessageLoop::Current().Run();
}

void Quit(int code) {
    MessageLoop::Current().Quit(code);
}

int LoopDescriptor() {
    return MessageLoop::Current().Descriptor();
}

std::optional<Clock::time_point> NextTimerDeadline() {
    return MessageLoop::Current().NextDeadline();
}

void DispatchPending() {
    MessageLoop::Current().Dispatch(0);
}

} // namespace nkmsg
