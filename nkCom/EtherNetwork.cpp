/*
 * Runs one datagram endpoint: it binds a broadcast socket, sends framed texts to a fixed address
 * and hands received ones to a window. A read notification enters OnReceive, which passes this
 * object to ReceiveMessages as both source and delivery, so control comes back through
 * ReceiveDatagram and DeliverMessage. A delivery may destroy the endpoint, so linked frames on the
 * stack carry that news to each pending OnReceive.
 */
#include "EtherNetwork.h"

namespace nkcom {

namespace {
// The timer procedure takes no argument, so it finds its object here.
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
    // Receives can nest, so each pending one, innermost first, has its flag set.
    for (ReceiveFrame* frame = receiveFrames_; frame != nullptr; frame = frame->outer) {
        frame->destroyed = true;
    }
}

CEtherNetwork* CEtherNetwork::LiveEndpoint() {
    return liveEndpoint;
}

int CEtherNetwork::OpenEndpoint(NkWindowHandle window, unsigned message, const char* address,
                                unsigned port) {
    address_ = address != nullptr ? address : "";
    port_ = port;
    window_ = window;
    message_ = message;
    const int error = CreateBroadcastSocket(port);
    if (error != 0) {
        return error;
    }
    // A zero result is not reported as an error: the endpoint then runs without polling.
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
    // The first error skips the remaining steps and leads to the one close below.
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
    return platform_.SendTo(socket_, bytes, size, address_.c_str(), port_);
}

long CEtherNetwork::ReceiveDatagram(std::uint8_t* area, std::size_t capacity) {
    return platform_.Receive(socket_, area, capacity, false);
}

void CEtherNetwork::OnReceive() {
    ReceiveFrame frame{false, receiveFrames_};
    receiveFrames_ = &frame;
    ReceiveMessages(receiveBuffer_, *this, *this);
    // After destruction only the frame on the stack may be touched, no longer receiveFrames_.
    if (!frame.destroyed) {
        receiveFrames_ = frame.outer;
    }
}

bool CEtherNetwork::DeliverMessage(const char* text) {
    // Fetched before the call, since the member may be gone afterwards.
    ReceiveFrame* frame = receiveFrames_;
    platform_.DeliverToWindow(window_, message_, text);
    return !frame->destroyed;
}

// The peeked byte is ignored; the call itself makes the platform report waiting data again.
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
