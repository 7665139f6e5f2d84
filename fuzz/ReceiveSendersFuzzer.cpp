// The receive path of an endpoint with many senders. Input: a byte that chooses the bound of
// kept buffers (the endpoint's 64 from 0xC0 up, else 1 to 8, which inputs of a few datagrams
// reach already), then datagrams, each a sender byte (up to 256 senders, so that the bound is
// reached) and a datagram as InputDatagrams reads it. Each datagram also goes to a buffer of its
// own sender alone, which never loses anything: what the endpoint delivers for the datagram must be
// what that buffer delivers, so a sender's byte stream is cut exactly as if it were the only one.
// The two part only when the endpoint had to drop the sender's bytes, which it may only do while it
// keeps as many buffers as it may; the sender's own buffer then starts afresh too, and drops what
// the sender sends up to its next checksum byte, the rest of the message whose start was lost. Also
// checks that no buffer grows past 65,536 bytes and that the delivered texts are what
// receivers rely on.
#include "FuzzReceiving.h"

#include <array>
#include <cstring>
#include <vector>

// Only clang's libFuzzer build counts coverage; the replay build with GCC has none to leave out.
#if defined(__clang__)
#define NK_NOT_COVERED __attribute__((no_sanitize("coverage")))
#else
#define NK_NOT_COVERED
#endif

namespace {

using nkcom::fuzz::CheckedDelivery;
using nkcom::fuzz::FuzzDatagram;
using nkcom::fuzz::InputDatagrams;

nkcom::SenderAddress Sender(std::uint8_t number) {
    return {0x0100007F, static_cast<std::uint16_t>(40000 + number)};
}

void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

// A sender's byte stream as if it were the only one: its buffer and whether the start of its
// current message was lost.
struct Alone {
    nkcom::ReceiveBuffer Buffer;
    bool AwaitsMessageStart = false;
};

constexpr std::size_t kSmallBounds = 8;

// The endpoints of every bound and the buffers alone of every sender, kept for all inputs and
// emptied for each (the buffers alone only for the senders an input used), so that an input
// costs no allocation for them.
std::vector<nkcom::SenderBuffers> MakeEndpoints() {
    std::vector<nkcom::SenderBuffers> endpoints;
    for (std::size_t bound = 1; bound <= kSmallBounds; ++bound) {
        endpoints.emplace_back(bound);
    }
    endpoints.emplace_back(nkcom::MaxSenderBuffers);
    return endpoints;
}

std::vector<nkcom::SenderBuffers> endpoints = MakeEndpoints();
std::array<Alone, 256> alone;
std::vector<std::uint8_t> used;
FuzzDatagram datagrams;
FuzzDatagram rest;
CheckedDelivery delivered(true);
CheckedDelivery deliveredAlone(true);

// What the socket hands over of the datagram, with the rest of a message whose start was lost
// taken away; false when nothing is left of it. It is the model the endpoint is checked against,
// not code under test, so the fuzzer's coverage does not count its comparisons: runs of 1023
// bytes pass through it, and counting each byte's test was a fifth of the target's time.
NK_NOT_COVERED bool AfterLostTail(const FuzzDatagram& datagram, Alone& own) {
    if (datagram.Size() > nkcom::MaxReadBytes) {
        return false;
    }
    const std::uint8_t* bytes = datagram.Bytes();
    const void* zero = std::memchr(bytes, 0, datagram.Size());
    const std::size_t size =
        zero != nullptr ? static_cast<const std::uint8_t*>(zero) - bytes : datagram.Size();
    std::size_t checksum = 0;
    while (checksum < size && (bytes[checksum] & 0x80) == 0) {
        ++checksum;
    }
    if (checksum == size) {
        return false;
    }
    own.AwaitsMessageStart = false;
    rest.Next(bytes + checksum + 1, size - checksum - 1);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputDatagrams input(data, size);
    const std::uint8_t boundByte = input.NextByte(0);
    const std::size_t boundIndex = boundByte >= 0xC0 ? kSmallBounds : boundByte % kSmallBounds;
    nkcom::SenderBuffers& endpoint = endpoints[boundIndex];
    const std::size_t bound = boundIndex == kSmallBounds ? nkcom::MaxSenderBuffers : boundIndex + 1;
    while (!input.AtEnd()) {
        const std::uint8_t sender = input.NextByte(0);
        if (!input.Next(datagrams)) {
            break;
        }
        Alone& own = alone[sender];
        used.push_back(sender);
        if (endpoint.BytesOf(Sender(sender)) != own.Buffer.size()) {
            Check(endpoint.BytesOf(Sender(sender)) == 0);
            Check(endpoint.Count() == bound);
            own.Buffer.Clear();
            own.AwaitsMessageStart = true;
        }
        Check(endpoint.AwaitsMessageStart(Sender(sender)) == own.AwaitsMessageStart);
        delivered.texts.clear();
        deliveredAlone.texts.clear();
        Check(nkcom::ReceiveMessages(endpoint, Sender(sender), datagrams, delivered));
        if (!own.AwaitsMessageStart) {
            Check(nkcom::ReceiveMessages(own.Buffer, datagrams, deliveredAlone));
        } else if (AfterLostTail(datagrams, own)) {
            Check(nkcom::ReceiveMessages(own.Buffer, rest, deliveredAlone));
        }
        Check(delivered.texts == deliveredAlone.texts);
        Check(endpoint.BytesOf(Sender(sender)) == own.Buffer.size());
        Check(endpoint.AwaitsMessageStart(Sender(sender)) == own.AwaitsMessageStart);
        Check(own.Buffer.size() <= nkcom::MaxBytesWithoutChecksum);
        Check(endpoint.Count() <= bound);
    }
    // Emptied at the end of the input rather than at the start of the next, so that what an
    // input allocates is freed within it: more allocations than releases would have libFuzzer
    // run it again to look for a leak.
    endpoint.Clear();
    for (const std::uint8_t sender : used) {
        alone[sender].Buffer.Clear();
        alone[sender].AwaitsMessageStart = false;
    }
    used.clear();
    return 0;
}
