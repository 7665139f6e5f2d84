/*
 * Hands out message targets from a fixed array of slots and resolves handles back to them. Changes
 * to the slots are made under one lock, while look-ups take none and rely on the atomic live
 * generation alone. Creation stores that generation last, and destruction sets it to 0 first, so
 * that Find rejects the handle from then on.
 */
#include "TargetTable.h"

#include <mutex>

namespace nkmsg {

namespace {

std::mutex creationLock;

std::uint64_t HandleValue(NkWindow* target) {
    return reinterpret_cast<std::uintptr_t>(target);
}

NkWindow* MakeHandle(std::size_t index, std::uint32_t generation) {
    // Index 2 with generation 3 gives 0x300000003; the generation fills the upper half, so handles
    // need 64-bit pointers.
    const std::uint64_t value = (std::uint64_t{generation} << 32) | (index + 1);
    return reinterpret_cast<NkWindow*>(static_cast<std::uintptr_t>(value));
}

} // namespace

TargetTable& TargetTable::Instance() {
    // Never destroyed: posts from other threads may still look targets up during exit.
    static TargetTable* table = new TargetTable;
    return *table;
}

NkWindow* TargetTable::Create(MessageLoop& loop, MessageHandler& handler) {
    std::lock_guard lock(creationLock);
    for (std::size_t index = 0; index < MaxTargets; ++index) {
        TargetSlot& slot = slots_[index];
        if (slot.liveGeneration.load(std::memory_order_relaxed) != 0) {
            continue;
        }
        // The last generation outlives the target, so a reused slot gets a new number. After
        // 0xFFFFFFFF it wraps to 0, which marks a free slot, and so becomes 1.
        std::uint32_t generation = slot.lastGeneration + 1;
        if (generation == 0) {
            generation = 1;
        }
        slot.lastGeneration = generation;
        slot.handler = &handler;
        slot.loop.store(&loop, std::memory_order_relaxed);
        // Stored last with release order: a thread whose Find sees this generation also sees the
        // loop stored above.
        slot.liveGeneration.store(generation, std::memory_order_release);
        return MakeHandle(index, generation);
    }
    return nullptr;
}

void TargetTable::Destroy(NkWindow* target) {
    TargetSlot* slot = Find(target);
    if (slot != nullptr) {
        std::lock_guard lock(creationLock);
        slot->liveGeneration.store(0, std::memory_order_release);
        // The loop pointer stays set, because a poster that found the slot just before may still
        // load it.
        slot->handler = nullptr;
    }
}

TargetSlot* TargetTable::Find(NkWindow* target) {
    const std::uint64_t value = HandleValue(target);
    // A null handle wraps around to the largest value here and fails the range check.
    const std::uint64_t index = (value & 0xFFFFFFFFu) - 1;
    const auto generation = static_cast<std::uint32_t>(value >> 32);
    if (index >= MaxTargets || generation == 0) {
        return nullptr;
    }
    TargetSlot& slot = slots_[index];
    if (slot.liveGeneration.load(std::memory_order_acquire) != generation) {
        return nullptr;
    }
    return &slot;
}

void TargetTable::DestroyTargetsOf(const MessageLoop& loop) {
    std::lock_guard lock(creationLock);
    // The loop is handed to a later thread, which would otherwise own any target left live here.
    for (TargetSlot& slot : slots_) {
        if (slot.liveGeneration.load(std::memory_order_relaxed) != 0 &&
            slot.loop.load(std::memory_order_relaxed) == &loop) {
            slot.liveGeneration.store(0, std::memory_order_release);
            slot.handler = nullptr;
        }
    }
}

} // namespace nkmsg
