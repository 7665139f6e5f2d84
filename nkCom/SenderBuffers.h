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
#pragma once

#include "ReceiveBuffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace nkcom {

inline constexpr std::size_t MaxSenderBuffers = 64;

struct SenderAddress {
    std::uint32_t Ipv4 = 0; // in network byte order
    std::uint16_t Port = 0; // in network byte order
    bool operator==(const SenderAddress&) const = default;
};

class SenderBuffers {
public:
    struct Entry;

    // The sender's buffer, kept in use until Release, so that a nested receive (a delivery may
    // run a message loop) never drops it. A sender without one gets an empty buffer: one that
    // holds no bytes is taken first, else a new one while fewer than MaxSenderBuffers are kept,
    // else the one that received nothing for the longest time, with its bytes.
    Entry& Acquire(SenderAddress sender);
    void Release(Entry& entry);

    std::size_t Count() const { return entries_.size(); }
    // The bytes waiting for the sender; 0 when no buffer is kept for it.
    std::size_t BytesOf(SenderAddress sender) const;

private:
    Entry* Find(SenderAddress sender) const;
    Entry* Reusable() const;

    std::vector<std::unique_ptr<Entry>> entries_;
    Entry* lastUsed_ = nullptr; // one sender at a time is the usual case
    std::uint64_t uses_ = 0;
};

struct SenderBuffers::Entry {
    SenderAddress Sender;
    ReceiveBuffer Buffer;
    std::uint64_t LastUse = 0;
    unsigned InUse = 0;
};

} // namespace nkcom
