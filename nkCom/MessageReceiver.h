// The read-notification handling of an endpoint: one datagram in, every complete valid
// message out, in order.
#pragma once

#include "ReceiveBuffer.h"
#include "SenderBuffers.h"

namespace nkcom {

class MessageDelivery {
public:
    virtual ~MessageDelivery() = default;
    // Hands one received text to the program; it is valid only during the call. Returns false
    // when the endpoint was closed during the call, so that nothing more is delivered from it.
    virtual bool DeliverMessage(const char* text) = 0;
};

// Reads one datagram from source into buffer and delivers every valid message it completes.
// Returns false when a delivery ended the receiving (the endpoint was closed).
bool ReceiveMessages(ReceiveBuffer& buffer, DatagramSource& source, MessageDelivery& delivery);

// The same for a datagram of sender, with the buffer that buffers keep for that sender.
bool ReceiveMessages(SenderBuffers& buffers, SenderAddress sender, DatagramSource& source,
                     MessageDelivery& delivery);

} // namespace nkcom
