// The process's table of message targets. A handle names a slot and the generation that the
// slot had when the target was made, so a handle of a destroyed target is recognised as such by
// any thread, even after its slot was given to a new target.
#pragma once

#include "Messaging.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace nkmsg {

class MessageLoop;

inline constexpr std::size_t MaxTargets = 1024;

struct TargetSlot {
    std::atomic<std::uint32_t> liveGeneration{0}; // 0 while the slot is free
    std::atomic<MessageLoop*> loop{nullptr};
    MessageHandler* handler = nullptr; // read only by the owning loop's thread
    std::uint32_t lastGeneration = 0;  // guarded by the table's creation lock
};

class TargetTable {
public:
    static TargetTable& Instance();

    // Creator's thread. Null when every slot is taken.
    NkWindow* Create(MessageLoop& loop, MessageHandler& handler);
    void Destroy(NkWindow* target);

    // The slot of a live target, or null. Any thread; the answer may be out of date at once
    // when another thread destroys the target, so the owning loop checks again on dispatch.
    TargetSlot* Find(NkWindow* target);

    // Destroys every target of a loop whose thread ends.
    void DestroyTargetsOf(const MessageLoop& loop);

private:
    TargetSlot slots_[MaxTargets];
};

} // namespace nkmsg
