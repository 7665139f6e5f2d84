// The baseline of the cost per event: the least a forwarder can do. A JACK client fed by the
// controller's ports like the bridge, whose process callback sends each MIDI event at once as
// one datagram with the bridge's text, by sendto from the JACK thread: no hand-over to another
// thread, no message loop, no receiving. It runs as a process of its own (the bench program
// started again), so that its CPU time and its system calls are counted like the bridge's.
#pragma once

#include "TempFolder.h"

#include <sys/types.h>

namespace nkbench {

class RawForwarderProcess {
public:
    // Sends to 127.255.255.255 on the port; reads the first devices ports of the controller.
    RawForwarderProcess(unsigned port, int devices);
    ~RawForwarderProcess();
    RawForwarderProcess(const RawForwarderProcess&) = delete;
    RawForwarderProcess& operator=(const RawForwarderProcess&) = delete;

    pid_t Pid() const { return pid_; }
    // Ends the forwarder with SIGTERM, so that it leaves the JACK server in order.
    void Stop();

private:
    nkmidi::test::TempFolder scratch_;
    pid_t pid_ = -1;
};

// The forwarder process itself: runs until SIGTERM and gives 0, or 1 when it could not start.
int RunRawForwarder(unsigned port, int devices);

} // namespace nkbench
