#include "CEtherNetwork.h"

#include <cstring>

namespace nkcom {

namespace {
CEtherNetwork* liveEndpoint = nullptr;
}

CEtherNetwork::CEtherNetwork(EndpointPlatform& platform) : platform_(platform) {
    liveEndpoint = this;
}

CEtherNetwork::~CEtherNetwork() {
    liveEndpoint = nullptr;
    if (pollTimer_ != 0) {
        platform_.KillThreadTimer(pollTimer_);
        pollTimer_ = 0;
    }
    if (socket_ != NoSocket) {
        platform_.CloseSocket(socket_);
    }
    for (ReceiveFrame* frame = receiveFrames_; frame != nullptr; frame = frame->outer) {
        frame->destroyed = true;
    }
}

CEtherNetwork* CEtherNetwork::LiveEndpoint() {
    return liveEndpoint;
}

int CEtherNetwork::OpenEndpoint(NkWindowHandle window, unsigned message, const char* address,
                                unsigned port) {
    destination_ = platform_.MakeDestination(address != nullptr ? address : "", port);
    window_ = window;
    message_ = message;
    const int error = CreateBroadcastSocket(port);
    if (error != 0) {
        return error;
    }
    pollTimer_ = platform_.SetThreadTimer(PollTimerMilliseconds, &CEtherNetwork::PollTimerProc);
    return 0;
}

int CEtherNetwork::CreateBroadcastSocket(unsigned port) {
    SocketHandle socket = NoSocket;
    int error = platform_.CreateDatagramSocket(socket);
    if (error != 0) {
        return error;
    }
    error = platform_.RequestNotifications(socket, *this);
    const struct {
        SocketOption option;
        int value;
    } options[] = {{SocketOption::Broadcast, 1},
                   {SocketOption::ReuseAddress, 1},
                   {SocketOption::ReceiveBufferSize, SocketBufferBytes},
                   {SocketOption::SendBufferSize, SocketBufferBytes}};
    for (const auto& [option, value] : options) {
        if (error == 0) {
            error = platform_.SetSocketOption(socket, option, value);
        }
    }
    if (error == 0) {
        error = platform_.BindToAllAddresses(socket, port);
    }
    if (error != 0) {
        platform_.CloseSocket(socket);
        return error;
    }
    socket_ = socket;
    return 0;
}

bool CEtherNetwork::SendText(const char* text) {
    return nkcom::SendText(text, *this);
}

long CEtherNetwork::SendDatagram(const std::uint8_t* bytes, std::size_t size) {
    return platform_.SendTo(socket_, bytes, size, destination_);
}

// The next datagram of the batch; none left counts as a failed read.
long CEtherNetwork::ReceiveDatagram(std::uint8_t* area, std::size_t capacity) {
    if (nextDatagram_ == batchCount_) {
        return -1;
    }
    const std::size_t index = nextDatagram_++;
    const long size = batch_.sizes[index];
    if (size < 0 || static_cast<std::size_t>(size) > capacity) {
        return -1;
    }
    std::memcpy(area, batch_.areas[index], static_cast<std::size_t>(size));
    return size;
}

void CEtherNetwork::ReadBatch() {
    batchCount_ = platform_.ReceiveBatch(socket_, batch_);
    nextDatagram_ = 0;
    batchWasFull_ = batchCount_ == DatagramBatch::Capacity;
}

void CEtherNetwork::OnReceive() {
    ReceiveFrame frame{false, receiveFrames_};
    EnterReceive(frame);
    // A burst of datagrams costs one notification. Each datagram is handled as a notification
    // of its own would handle it. A read that finds nothing adds nothing to any buffer, and
    // every buffer was emptied of its complete messages when its last datagram came. A full
    // batch may have left more behind, so the socket is read again; a shorter one emptied it.
    do {
        if (nextDatagram_ == batchCount_) {
            ReadBatch();
        }
        if (nextDatagram_ < batchCount_) {
            ReceiveMessages(receiveBuffers_, batch_.senders[nextDatagram_], *this, *this);
        }
    } while (!frame.destroyed && (nextDatagram_ < batchCount_ || batchWasFull_));
    if (!frame.destroyed) {
        receiveFrames_ = frame.outer;
    }
}

// Apart from OnReceive: the frame is taken off the list before OnReceive returns, or else the
// endpoint is gone with the list, which the compiler cannot see there.
[[gnu::noinline]] void CEtherNetwork::EnterReceive(ReceiveFrame& frame) {
    receiveFrames_ = &frame;
}

bool CEtherNetwork::DeliverMessage(const char* text) {
    ReceiveFrame* frame = receiveFrames_;
    platform_.DeliverToWindow(window_, message_, text);
    return !frame->destroyed;
}

void CEtherNetwork::PollSocket() {
    std::uint8_t byte;
    platform_.Receive(socket_, &byte, 1, true);
}

void CEtherNetwork::PollTimerProc() {
    if (liveEndpoint != nullptr) {
        liveEndpoint->PollSocket();
    }
}

} // namespace nkcom
