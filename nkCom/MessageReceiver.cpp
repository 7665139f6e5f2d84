/*
 * Connects buffer and delivery: the first extraction reads a datagram, the later ones only empty
 * the buffer, and messages with a wrong checksum are skipped. The overload for a sender wraps this
 * in Acquire and Release.
 */
#include "MessageReceiver.h"

namespace nkcom {

bool ReceiveMessages(ReceiveBuffer& buffer, DatagramSource& source, MessageDelivery& delivery) {
    std::uint8_t area[MessageAreaSize];
    std::size_t copied = buffer.ExtractMessage(area, MessageLimit, &source);
    while (copied != 0) {
        if (IsChecksumValid(area, copied)) {
            // The checksum byte, last in the copy, gives way to the end of the text.
            area[copied - 1] = 0;
            if (!delivery.DeliverMessage(reinterpret_cast<const char*>(area))) {
                return false;
            }
        }
        copied = buffer.ExtractMessage(area, MessageLimit, nullptr);
    }
    return true;
}

bool ReceiveMessages(SenderBuffers& buffers, SenderAddress sender, DatagramSource& source,
                     MessageDelivery& delivery) {
    SenderBuffers::Entry& entry = buffers.Acquire(sender);
    if (!ReceiveMessages(entry.Buffer, source, delivery)) {
        return false; // the buffers may be gone with the endpoint
    }
    buffers.Release(entry);
    return true;
}

} // namespace nkcom
