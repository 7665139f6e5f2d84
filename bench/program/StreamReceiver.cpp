/*
 * Reads datagrams from the listener on its own thread and counts them per device until told to
 * stop. Finish raises the stop flag and joins; Run goes on draining until one Receive of the quiet
 * time brings nothing, so late datagrams still count. The tallies have no lock and are handed out
 * only after the join.
 */
#include "StreamReceiver.h"

#include "PacedController.h"

#include <cstdio>

namespace nkbench {

using std::chrono::milliseconds;

StreamReceiver::StreamReceiver(DatagramListener& listener, int devices)
    : listener_(listener), tallies_(static_cast<std::size_t>(devices)) {
    thread_ = std::thread([this] { Run(); });
}

StreamReceiver::~StreamReceiver() {
    if (thread_.joinable()) {
        Finish(milliseconds(0));
    }
}

std::vector<StreamTally> StreamReceiver::Finish(milliseconds quiet) {
    // Must precede the store: quiet_ is no atomic, and Run reads it only after seeing the flag
    // set.
    quiet_ = quiet;
    stopping_.store(true);
    thread_.join();
    return tallies_;
}

void StreamReceiver::Run() {
    for (;;) {
        const auto datagram = listener_.Receive(stopping_.load() ? quiet_ : milliseconds(100));
        if (!datagram) {
            if (stopping_.load()) {
                return;
            }
            continue;
        }
        Count(datagram->Text);
    }
}

void StreamReceiver::Count(const std::string& text) {
    unsigned device = 0;
    unsigned status = 0;
    unsigned data1 = 0;
    unsigned data2 = 0;
    const auto command = text.find("\"AUXMIDI/");
    if (command == std::string::npos ||
        std::sscanf(text.c_str() + command, "\"AUXMIDI/%u/%u/%u/%u\"", &device, &status, &data1,
                    &data2) != 4 ||
        device >= tallies_.size()) {
        ++strays_;
        return;
    }
    StreamTally& tally = tallies_[device];
    const std::uint32_t number = StreamNumber::Of(status, data1, data2);
    ++tally.Received;
    // After 0, 1, 4 Next is 5: a late 2 or a second 4 is out of order and leaves Next alone.
    if (number < tally.Next) {
        ++tally.OutOfOrder;
        return;
    }
    tally.Next = number + 1;
}

} // namespace nkbench
