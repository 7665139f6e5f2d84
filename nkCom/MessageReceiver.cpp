#include "MessageReceiver.h"

namespace nkcom {

void ReceiveMessages(ReceiveBuffer& buffer, DatagramSource& source, MessageDelivery& delivery) {
    std::uint8_t area[MessageAreaSize];
    std::size_t copied = buffer.ExtractMessage(area, MessageLimit, &source);
    while (copied != 0) {
        if (IsChecksumValid(area, copied)) {
            area[copied - 1] = 0;
            if (!delivery.DeliverMessage(reinterpret_cast<const char*>(area))) {
                return;
            }
        }
        copied = buffer.ExtractMessage(area, MessageLimit, nullptr);
    }
}

} // namespace nkcom
