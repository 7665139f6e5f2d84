// The receive path of one sender fed with a sequence of datagrams (InputDatagrams: plain ones
// and long runs of stray bytes). (A run made of checksum bytes would be a thousand one-byte
// messages, which short datagrams reach as well, at a thousandth of the cost.) Checks what
// every receiver relies on: delivered texts are at most 254 bytes below 0x80, and the buffer
// stays bounded.
#include "FuzzReceiving.h"

namespace {

using nkcom::fuzz::CheckedDelivery;
using nkcom::fuzz::FuzzDatagram;
using nkcom::fuzz::InputDatagrams;

// One buffer for all inputs, emptied for each: it keeps its storage, so an input costs no
// allocation (under the address sanitizer each one is fresh, filled and faulted-in memory).
nkcom::ReceiveBuffer buffer;
FuzzDatagram datagrams;
CheckedDelivery delivery;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    buffer.Clear();
    InputDatagrams input(data, size);
    while (input.Next(datagrams)) {
        nkcom::ReceiveMessages(buffer, datagrams, delivery);
        if (buffer.size() > nkcom::MaxBytesWithoutChecksum) {
            std::abort();
        }
    }
    return 0;
}
