// The receive path of an endpoint with many senders. Input: each datagram is a sender byte (up
// to 256 senders, so that the bound of kept buffers is reached) and a datagram as InputDatagrams
// reads it. Each datagram also goes to a buffer of its own sender alone, which never loses
// anything: what the endpoint delivers for the datagram must be what that buffer delivers, so a
// sender's byte stream is cut exactly as if it were the only one. The two part only when the
// endpoint had to drop the sender's bytes, which it may only do while it keeps as many
// buffers as it may; the sender's own buffer then starts afresh too. Also checks that no
// buffer grows past 65,536 bytes and that the delivered texts are what receivers rely on.
#include "FuzzReceiving.h"

#include <array>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nkcom::SenderBuffers endpoint;
    std::array<nkcom::ReceiveBuffer, 256> alone;
    FuzzDatagram datagrams;
    CheckedDelivery delivered(true);
    CheckedDelivery deliveredAlone(true);
    InputDatagrams input(data, size);
    while (!input.AtEnd()) {
        const std::uint8_t sender = input.NextByte(0);
        if (!input.Next(datagrams)) {
            break;
        }
        nkcom::ReceiveBuffer& own = alone[sender];
        if (endpoint.BytesOf(Sender(sender)) != own.size()) {
            Check(endpoint.BytesOf(Sender(sender)) == 0);
            Check(endpoint.Count() == nkcom::MaxSenderBuffers);
            own.Clear();
        }
        delivered.texts.clear();
        deliveredAlone.texts.clear();
        Check(nkcom::ReceiveMessages(endpoint, Sender(sender), datagrams, delivered));
        Check(nkcom::ReceiveMessages(own, datagrams, deliveredAlone));
        Check(delivered.texts == deliveredAlone.texts);
        Check(endpoint.BytesOf(Sender(sender)) == own.size());
        Check(own.size() <= nkcom::MaxBytesWithoutChecksum);
        Check(endpoint.Count() <= nkcom::MaxSenderBuffers);
    }
    return 0;
}
