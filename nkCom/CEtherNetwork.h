// CEtherNetwork: the process's UDP broadcast endpoint. It opens the socket with the options of
// the Nukalog network, sends framed messages to the address and port it was given, and hands
// every valid message it receives to the caller's window.
#pragma once

#include "DatagramFraming.h"
#include "EndpointPlatform.h"
#include "MessageReceiver.h"
#include "ReceiveBuffer.h"
#include "SenderBuffers.h"

#include <string>

namespace nkcom {

inline constexpr unsigned PollTimerMilliseconds = 5000;
inline constexpr int SocketBufferBytes = 65536;

class CEtherNetwork final : public SocketNotificationHandler,
                            DatagramSender,
                            DatagramSource,
                            MessageDelivery {
public:
    // Becomes the live endpoint.
    explicit CEtherNetwork(EndpointPlatform& platform);
    // Clears the live endpoint, stops the poll timer and closes the socket; bytes still in the
    // receive buffers are lost.
    ~CEtherNetwork() override;
    CEtherNetwork(const CEtherNetwork&) = delete;
    CEtherNetwork& operator=(const CEtherNetwork&) = delete;

    // Stores the destination and the receiver, opens the socket and starts the poll timer.
    // Returns 0, or the socket error code of the step that failed.
    int OpenEndpoint(NkWindowHandle window, unsigned message, const char* address, unsigned port);

    // Frames the text and sends it; true when every datagram went out.
    bool SendText(const char* text);

    // One read notification: every datagram that waits is read, a batch at a time, and each is
    // handled in order of arrival: appended to its sender's receive buffer, then every complete
    // valid message of that buffer delivered.
    void OnReceive() override;

    // The endpoint that the poll timer works on, or null.
    static CEtherNetwork* LiveEndpoint();

private:
    int CreateBroadcastSocket(unsigned port);
    void ReadBatch();
    void PollSocket();
    static void PollTimerProc();

    long SendDatagram(const std::uint8_t* bytes, std::size_t size) override;
    long ReceiveDatagram(std::uint8_t* area, std::size_t capacity) override;
    bool DeliverMessage(const char* text) override;

    EndpointPlatform& platform_;
    SocketHandle socket_ = NoSocket;
    SenderBuffers receiveBuffers_;
    Destination destination_;
    NkWindowHandle window_{};
    unsigned message_ = 0;
    TimerId pollTimer_ = 0;
    // The datagrams of the last read, of which those from nextDatagram_ on are not handled yet.
    // They belong to the endpoint, not to one OnReceive, so that a delivery that runs a nested
    // message loop goes on with them, in order, before anything read later.
    DatagramBatch batch_;
    std::size_t batchCount_ = 0;
    std::size_t nextDatagram_ = 0;
    bool batchWasFull_ = false;
    // One per running OnReceive, innermost first (a delivery may run a nested message loop).
    // The destructor marks them all, so that a delivery during which the program closed or
    // replaced the endpoint ends every receive loop at once.
    struct ReceiveFrame {
        bool destroyed = false;
        ReceiveFrame* outer = nullptr;
    };
    ReceiveFrame* receiveFrames_ = nullptr;
    void EnterReceive(ReceiveFrame& frame);
};

} // namespace nkcom
