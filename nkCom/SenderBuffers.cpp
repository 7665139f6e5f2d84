#include "SenderBuffers.h"

namespace nkcom {

SenderBuffers::Entry* SenderBuffers::Find(SenderAddress sender) const {
    if (lastUsed_ != nullptr && lastUsed_->Sender == sender) {
        return lastUsed_;
    }
    for (const auto& entry : entries_) {
        if (entry->Sender == sender) {
            return entry.get();
        }
    }
    return nullptr;
}

// A buffer not in use that may go to another sender: one without bytes, which loses nothing,
// or, once MaxSenderBuffers are kept, the one idle longest. Null when a new one is to be made.
SenderBuffers::Entry* SenderBuffers::Reusable() const {
    Entry* oldestEmpty = nullptr;
    Entry* oldest = nullptr;
    for (const auto& entry : entries_) {
        if (entry->InUse != 0) {
            continue;
        }
        if (entry->Buffer.size() == 0 &&
            (oldestEmpty == nullptr || entry->LastUse < oldestEmpty->LastUse)) {
            oldestEmpty = entry.get();
        }
        if (oldest == nullptr || entry->LastUse < oldest->LastUse) {
            oldest = entry.get();
        }
    }
    if (oldestEmpty != nullptr) {
        return oldestEmpty;
    }
    return entries_.size() >= MaxSenderBuffers ? oldest : nullptr;
}

SenderBuffers::Entry& SenderBuffers::Acquire(SenderAddress sender) {
    Entry* entry = Find(sender);
    if (entry == nullptr) {
        entry = Reusable();
        if (entry == nullptr) {
            // Also when every kept buffer is in use, which takes as many nested receives.
            entries_.push_back(std::make_unique<Entry>());
            entry = entries_.back().get();
        }
        entry->Sender = sender;
        entry->Buffer.Clear();
    }
    entry->LastUse = ++uses_;
    ++entry->InUse;
    lastUsed_ = entry;
    return *entry;
}

void SenderBuffers::Release(Entry& entry) {
    --entry.InUse;
}

std::size_t SenderBuffers::BytesOf(SenderAddress sender) const {
    const Entry* entry = Find(sender);
    return entry != nullptr ? entry->Buffer.size() : 0;
}

} // namespace nkcom
