// nkMessaging: message targets, posted and sent messages, timers and socket notifications for
// Linux, with the semantics that the programs of the Nukalog network expect of windows.
//
// Every thread that creates a target, sets a timer or watches a socket gets its own message
// loop. A target belongs to the thread that created it; its handler, its timers and everything
// the loop dispatches run on that thread. The library is shared, so a process has exactly one
// set of targets and loops, whichever component created them.
//
// The loop runs by itself (Run, Quit) or inside another event loop: wait until LoopDescriptor()
// is readable, then call DispatchPending(). The descriptor also becomes readable when a timer
// falls due, so NextTimerDeadline() is only needed by loops that prefer their own timers.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#define NKMSG_API __attribute__((visibility("default")))

// A message target; the handle is the pointer to it.
struct NkWindow;

namespace nkmsg {

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;
using TimerId = std::uintptr_t;
using Clock = std::chrono::steady_clock;

// The message that a window timer delivers to its target, with the timer's id in wParam.
inline constexpr unsigned TimerMessage = 0x0113;

// Posts that may wait in one loop at a time; a post beyond them fails.
inline constexpr unsigned PostQueueCapacity = 4096;

class NKMSG_API MessageHandler {
public:
    virtual ~MessageHandler();
    virtual LResult HandleMessage(NkWindow* target, unsigned message, WParam wParam,
                                  LParam lParam) = 0;
};

enum class TimerMode { Repeating, OneShot };

// Creates a target of the calling thread. The handler must outlive it.
NKMSG_API NkWindow* CreateTarget(MessageHandler& handler);
// Destroys a target of the calling thread with its timers; messages still posted to it are
// dropped. Returns false for a target that is not one of the calling thread's.
NKMSG_API bool DestroyTarget(NkWindow* target);
// True while the target exists. Safe from any thread.
NKMSG_API bool IsTarget(NkWindow* target);

// Queues a message for the target's thread. Safe from any thread and from a signal handler:
// it never blocks and never allocates. Returns false when the target does not exist or its
// queue is full.
NKMSG_API bool PostMessage(NkWindow* target, unsigned message, WParam wParam, LParam lParam);

// Queues a message whose lParam is a copy of the zero-terminated text, for the target's
// thread; the copy lives until the target's handler has returned. Posted messages keep their
// order. Unlike PostMessage it allocates, so it is not for signal handlers. Returns false when
// the target does not exist or its queue is full.
NKMSG_API bool PostTextMessage(NkWindow* target, unsigned message, WParam wParam, const char* text);

// Calls the target's handler at once and returns its result in result. Only the target's own
// thread may send: from any other thread, and for a target that does not exist, nothing is
// called and the result is false.
NKMSG_API bool SendMessage(NkWindow* target, unsigned message, WParam wParam, LParam lParam,
                           LResult* result = nullptr);

// Sets the timer id of a target of the calling thread: TimerMessage reaches the target each
// time it expires. Setting a timer that is pending restarts it with the new duration and mode.
NKMSG_API bool SetTimer(NkWindow* target, TimerId id, unsigned milliseconds,
                        TimerMode mode = TimerMode::Repeating);
NKMSG_API bool KillTimer(NkWindow* target, TimerId id);

// A timer of the calling thread without a target: proc(id, context) runs on expiry. With id 0
// a new timer is made; the id of a pending timer restarts it. Returns the id, or 0.
using ThreadTimerProc = void (*)(TimerId id, void* context);
NKMSG_API TimerId SetThreadTimer(TimerId id, unsigned milliseconds, ThreadTimerProc proc,
                                 void* context, TimerMode mode = TimerMode::Repeating);
NKMSG_API bool KillThreadTimer(TimerId id);

// Readiness of a file descriptor, reported while it lasts (level-triggered).
enum SocketEvent : unsigned { SocketReadable = 1, SocketWritable = 2 };

class NKMSG_API SocketHandler {
public:
    virtual ~SocketHandler();
    virtual void OnSocketReady(int descriptor, unsigned events) = 0;
};

// Reports the events of the descriptor to handler on the calling thread. Watching a descriptor
// again replaces the earlier watch. Returns false when the system refuses the descriptor.
NKMSG_API bool WatchSocket(int descriptor, unsigned events, SocketHandler& handler);
// Stops the reports; call it before the descriptor is closed.
NKMSG_API void UnwatchSocket(int descriptor);

// Dispatches the calling thread's loop until Quit; returns Quit's code. Runs may nest.
NKMSG_API int Run();
// Ends the innermost Run of the calling thread once the current dispatch returns.
NKMSG_API void Quit(int code);

// For another event loop: the descriptor that becomes readable when the calling thread's loop
// has something to dispatch, and the call that dispatches it without waiting.
NKMSG_API int LoopDescriptor();
NKMSG_API std::optional<Clock::time_point> NextTimerDeadline();
NKMSG_API void DispatchPending();

// The message boxes of the platform layer. The default service writes the text to standard
// error; a program with a user interface installs one that shows a box. Null restores the
// default. The service must stay valid while it is installed.
class NKMSG_API MessageBoxService {
public:
    virtual ~MessageBoxService();
    virtual void ShowMessageBox(const char* text) = 0;
};
NKMSG_API void SetMessageBoxService(MessageBoxService* service);
NKMSG_API void ShowMessageBox(const char* text);

} // namespace nkmsg
