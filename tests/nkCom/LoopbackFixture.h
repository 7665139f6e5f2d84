// What the tests of the real library share: a target that records deliveries, captured message
// boxes, a free port, raw loopback sockets and a guard that keeps a loop from running forever.
#pragma once

#include "DatagramFraming.h"
#include "FreeUdpPort.h"
#include "Messaging.h"
#include "nkCom.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace nkcom::testing {

// DeliveryRecorder ignores messages with another number, so an endpoint under test must be opened
// with this one.
inline constexpr unsigned DeliveryMessage = 1027;
inline constexpr const char* LoopbackBroadcast = "127.255.255.255";

using nktest::FreeUdpPort;

inline std::string Framed(const char* text) {
    FramedMessage framed;
    FrameMessage(text, framed);
    return std::string(reinterpret_cast<const char*>(framed.data()), framed.size());
}

// A raw UDP socket on loopback; with a port, bound to it and sharing it like the endpoint.
class RawSocket {
public:
    explicit RawSocket(unsigned bindPort = 0, bool shared = true) {
        descriptor_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const int one = 1;
        // Without this option the kernel refuses a send to a broadcast address such as
        // LoopbackBroadcast.
        setsockopt(descriptor_, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
        if (bindPort != 0) {
            // The option has to be set before bind, and Linux lets UDP sockets share a port only
            // if each of them has set it. With shared false, the port therefore counts as taken
            // for others.
            if (shared) {
                setsockopt(descriptor_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
            }
            const sockaddr_in local = Address("0.0.0.0", bindPort);
            // A failed bind is only remembered here, so a test that relies on the port must check
            // bound().
            bound_ =
                bind(descriptor_, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
        }
    }
    ~RawSocket() { close(descriptor_); }
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    bool bound() const { return bound_; }
    int descriptor() const { return descriptor_; }

    void SendTo(const std::string& bytes, unsigned port, const char* address = "127.0.0.1") {
        const sockaddr_in to = Address(address, port);
        // A failed assertion leaves just this method; the calling test is marked as failed but
        // runs on.
        ASSERT_EQ(sendto(descriptor_, bytes.data(), bytes.size(), 0,
                         reinterpret_cast<const sockaddr*>(&to), sizeof to),
                  static_cast<ssize_t>(bytes.size()));
    }
    // The next datagram, waiting at most 10 s; empty after that.
    std::string Receive() {
        // On a timeout recv returns -1, which ends as an empty string, the same result as for a
        // datagram without bytes.
        timeval limit{10, 0};
        setsockopt(descriptor_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        char area[2048];
        const ssize_t size = recv(descriptor_, area, sizeof area, 0);
        return size > 0 ? std::string(area, static_cast<std::size_t>(size)) : std::string();
    }

private:
    static sockaddr_in Address(const char* address, unsigned port) {
        sockaddr_in result{};
        result.sin_family = AF_INET;
        result.sin_port = htons(static_cast<std::uint16_t>(port));
        inet_pton(AF_INET, address, &result.sin_addr);
        return result;
    }
    int descriptor_ = -1;
    bool bound_ = false;
};

// Takes over the message boxes for as long as it lives. The destructor sets the service to null
// and does not restore an earlier one, so two of these must not overlap.
class CapturedBoxes final : public nkmsg::MessageBoxService {
public:
    CapturedBoxes() { nkmsg::SetMessageBoxService(this); }
    ~CapturedBoxes() override { nkmsg::SetMessageBoxService(nullptr); }
    void ShowMessageBox(const char* text) override { texts.emplace_back(text); }
    std::vector<std::string> texts;
};

// The program's window: records every delivered text.
class DeliveryRecorder final : public nkmsg::MessageHandler {
public:
    std::vector<std::string> texts;
    std::function<void(const std::string&)> onDelivery;
    // Zero means never quit: the comparison is made after a text was added, when the size is at
    // least 1.
    std::size_t quitAfter = 0;

    nkmsg::LResult HandleMessage(NkWindow*, unsigned message, nkmsg::WParam wParam,
                                 nkmsg::LParam lParam) override {
        if (message == DeliveryMessage && wParam == 0) {
            // The text is copied, so the record does not depend on how long the sender keeps its
            // memory.
            texts.emplace_back(reinterpret_cast<const char*>(lParam));
            if (onDelivery) {
                onDelivery(texts.back());
            }
            // Equality makes the loop quit once, at the delivery that reaches the count, and not
            // again for later texts.
            if (texts.size() == quitAfter) {
                nkmsg::Quit(0);
            }
        }
        return 0;
    }
};

// Runs the thread's loop until count texts were delivered, or 10 s passed.
inline void RunUntilDelivered(DeliveryRecorder& recorder, std::size_t count) {
    // With the count already reached, the equality test in HandleMessage could not be met any more
    // and the loop would run until the guard fires.
    if (recorder.texts.size() >= count) {
        return;
    }
    recorder.quitAfter = count;
    // The guard removes itself when it fires and ends the loop. The caller is not told which way
    // the loop ended, so tests must compare recorder.texts.
    const auto giveUp = [](nkmsg::TimerId id, void*) {
        nkmsg::KillThreadTimer(id);
        nkmsg::Quit(1);
    };
    const nkmsg::TimerId guard = nkmsg::SetThreadTimer(0, 10000, giveUp, nullptr);
    nkmsg::Run();
    // A guard left running would end a later loop of the same thread too early.
    nkmsg::KillThreadTimer(guard);
    recorder.quitAfter = 0;
}

class LoopbackTest : public ::testing::Test {
protected:
    void SetUp() override { window = nkmsg::CreateTarget(recorder); }
    void TearDown() override {
        // The endpoint is closed before its window is destroyed, so that it has no target that is
        // already gone. This also covers tests that stopped at a failed assertion.
        NKCOM_close();
        nkmsg::DestroyTarget(window);
    }

    // GoogleTest builds a new fixture object for each test, so each one asks for a port of its
    // own.
    unsigned port = FreeUdpPort();
    DeliveryRecorder recorder;
    CapturedBoxes boxes;
    NkWindow* window = nullptr;
};

} // namespace nkcom::testing
