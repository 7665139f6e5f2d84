#include "SenderBuffers.h"

namespace nkcom {

namespace {

std::uint64_t KeyOf(SenderAddress sender) {
    return std::uint64_t{sender.Ipv4} << 16 | sender.Port;
}

} // namespace

// The mark of the eviction MaxEvictedSenders before this one goes, unless that sender was
// evicted again since.
void SenderBuffers::MarkEvicted(SenderAddress sender) {
    const std::uint64_t key = KeyOf(sender);
    const std::uint64_t number = evictionCount_++;
    const std::pair<std::uint64_t, std::uint64_t> eviction{key, number};
    if (evictions_.size() < MaxEvictedSenders) {
        evictions_.push_back(eviction);
    } else {
        auto& slot = evictions_[number % MaxEvictedSenders];
        const auto old = evicted_.find(slot.first);
        if (old != evicted_.end() && old->second == slot.second) {
            evicted_.erase(old);
        }
        slot = eviction;
    }
    evicted_[key] = number;
}

bool SenderBuffers::TakeEvictedMark(SenderAddress sender) {
    return !evicted_.empty() && evicted_.erase(KeyOf(sender)) != 0;
}

SenderBuffers::Entry* SenderBuffers::Find(SenderAddress sender) const {
    // The buffer used last is the newest: one sender at a time is the usual case.
    if (newest_ != nullptr && newest_->Sender == sender) {
        return newest_;
    }
    const auto found = bySender_.find(KeyOf(sender));
    return found != bySender_.end() ? found->second : nullptr;
}

bool SenderBuffers::IsEmptyAndIdle(const Entry& entry) {
    return entry.InUse == 0 && entry.Buffer.size() == 0 && !entry.Buffer.AwaitsMessageStart();
}

void SenderBuffers::Unlink(Entry& entry) {
    (entry.Older != nullptr ? entry.Older->Newer : oldest_) = entry.Newer;
    (entry.Newer != nullptr ? entry.Newer->Older : newest_) = entry.Older;
    entry.Older = entry.Newer = nullptr;
}

void SenderBuffers::LinkAsNewest(Entry& entry) {
    entry.Older = newest_;
    (newest_ != nullptr ? newest_->Newer : oldest_) = &entry;
    newest_ = &entry;
}

// A buffer not in use that may go to another sender: the oldest one without bytes and not
// dropping the rest of a message, which loses nothing, or, once the bound is reached, the
// one idle longest. Null when a new one is to be made.
SenderBuffers::Entry* SenderBuffers::Reusable() const {
    if (emptyAndIdle_ != 0) {
        for (Entry* entry = oldest_; entry != nullptr; entry = entry->Newer) {
            if (IsEmptyAndIdle(*entry)) {
                return entry;
            }
        }
    }
    if (kept_ < maxBuffers_) {
        return nullptr;
    }
    for (Entry* entry = oldest_; entry != nullptr; entry = entry->Newer) {
        if (entry->InUse == 0) {
            return entry;
        }
    }
    return nullptr;
}

SenderBuffers::Entry& SenderBuffers::NewEntry() {
    if (kept_ == entries_.size()) {
        entries_.push_back(std::make_unique<Entry>());
    }
    Entry& entry = *entries_[kept_++];
    LinkAsNewest(entry);
    return entry;
}

SenderBuffers::Entry& SenderBuffers::Acquire(SenderAddress sender) {
    Entry* entry = Find(sender);
    if (entry == nullptr) {
        entry = Reusable();
        if (entry == nullptr) {
            // Also when every kept buffer is in use, which takes as many nested receives.
            entry = &NewEntry();
        } else {
            if (IsEmptyAndIdle(*entry)) {
                --emptyAndIdle_;
            } else {
                MarkEvicted(entry->Sender);
            }
            bySender_.erase(KeyOf(entry->Sender));
        }
        entry->Sender = sender;
        bySender_[KeyOf(sender)] = entry;
        entry->Buffer.Clear();
        if (TakeEvictedMark(sender)) {
            entry->Buffer.DropUntilMessageStart();
        }
    } else if (IsEmptyAndIdle(*entry)) {
        --emptyAndIdle_;
    }
    if (entry != newest_) {
        Unlink(*entry);
        LinkAsNewest(*entry);
    }
    ++entry->InUse;
    return *entry;
}

void SenderBuffers::Release(Entry& entry) {
    --entry.InUse;
    if (IsEmptyAndIdle(entry)) {
        ++emptyAndIdle_;
    }
}

void SenderBuffers::Clear() {
    for (std::size_t i = 0; i < kept_; ++i) {
        Entry& entry = *entries_[i];
        entry.Sender = {};
        entry.Buffer.Clear();
        entry.InUse = 0;
        entry.Older = entry.Newer = nullptr;
    }
    kept_ = 0;
    bySender_.clear();
    evicted_.clear();
    evictions_.clear();
    evictionCount_ = 0;
    oldest_ = newest_ = nullptr;
    emptyAndIdle_ = 0;
}

std::size_t SenderBuffers::BytesOf(SenderAddress sender) const {
    const Entry* entry = Find(sender);
    return entry != nullptr ? entry->Buffer.size() : 0;
}

bool SenderBuffers::AwaitsMessageStart(SenderAddress sender) const {
    const Entry* entry = Find(sender);
    return entry != nullptr ? entry->Buffer.AwaitsMessageStart()
                            : evicted_.count(KeyOf(sender)) != 0;
}

} // namespace nkcom
