// The receive buffers of an endpoint, one per sender (IPv4 address and port): bytes that a
// sender's datagram leaves without a checksum byte wait in that sender's buffer only, so stray
// bytes of one program never spoil the messages of another. Each buffer follows the rules of
// ReceiveBuffer, the 65,536-byte limit included.
//
// At most MaxSenderBuffers are kept. On a network of Nukalog programs one port has a sender per
// program, and a message split over datagrams is complete within moments; 64 leaves room for
// far more programs than a network has, while bytes left behind by senders that went quiet (a
// flood from ever-changing ports) can never hold more than 64 times the limit of one buffer,
// about 4 MiB.
//
// A sender whose bytes were dropped that way is remembered until its next message starts: the
// rest of the message it was sending arrives without its start and is dropped too, rather than
// delivered on the chance that its checksum fits. Such a mark is an address alone, and lasts
// for the next MaxEvictedSenders evictions.
#pragma once

#include "ReceiveBuffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace nkcom {

inline constexpr std::size_t MaxSenderBuffers = 64;
inline constexpr std::size_t MaxEvictedSenders = 4096;

struct SenderAddress {
    std::uint32_t Ipv4 = 0; // in network byte order
    std::uint16_t Port = 0; // in network byte order
    bool operator==(const SenderAddress&) const = default;
};

class SenderBuffers {
public:
    struct Entry;

    // maxBuffers other than MaxSenderBuffers serves tests, which reach the bound with fewer
    // senders.
    explicit SenderBuffers(std::size_t maxBuffers = MaxSenderBuffers) : maxBuffers_(maxBuffers) {}

    // The sender's buffer, kept in use until Release, so that a nested receive (a delivery may
    // run a message loop) never drops it. A sender without one gets an empty buffer: one that
    // holds no bytes is taken first, else a new one while fewer than the bound are kept,
    // else the one that received nothing for the longest time, with its bytes. The buffer of a
    // sender whose bytes were dropped drops the rest of its message.
    Entry& Acquire(SenderAddress sender);
    void Release(Entry& entry);

    std::size_t Count() const { return kept_; }
    // The bytes waiting for the sender; 0 when no buffer is kept for it.
    std::size_t BytesOf(SenderAddress sender) const;
    // True while what the sender sends is dropped up to its next message start.
    bool AwaitsMessageStart(SenderAddress sender) const;

    // Forgets every sender and its bytes, as a new object holds none; the buffers' storage is
    // kept for the senders to come. Only while no buffer is in use.
    void Clear();

private:
    Entry* Find(SenderAddress sender) const;
    Entry* Reusable() const;
    Entry& NewEntry();
    static bool IsEmptyAndIdle(const Entry& entry);
    void Unlink(Entry& entry);
    void LinkAsNewest(Entry& entry);
    void MarkEvicted(SenderAddress sender);
    bool TakeEvictedMark(SenderAddress sender);

    // The first kept_ entries hold senders; the others are storage left by Clear.
    std::size_t maxBuffers_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::size_t kept_ = 0;
    std::unordered_map<std::uint64_t, Entry*> bySender_; // the kept entries
    // The marks by sender, with the number of the eviction that made each, and the marks of
    // the last MaxEvictedSenders evictions by number (the slot of an eviction is its number
    // modulo MaxEvictedSenders).
    std::unordered_map<std::uint64_t, std::uint64_t> evicted_;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> evictions_;
    std::uint64_t evictionCount_ = 0;
    // The kept entries from the one that received nothing for the longest time to the newest,
    // and how many of them are empty and not in use, so that a sender without a buffer finds
    // one without looking at every entry.
    Entry* oldest_ = nullptr;
    Entry* newest_ = nullptr;
    std::size_t emptyAndIdle_ = 0;
};

struct SenderBuffers::Entry {
    SenderAddress Sender;
    ReceiveBuffer Buffer;
    unsigned InUse = 0;
    Entry* Older = nullptr;
    Entry* Newer = nullptr;
};

} // namespace nkcom
