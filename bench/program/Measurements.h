// The measurements of the whole program: each starts what it needs, prints its figures as
// small tables and gives 0, or 1 when the setup failed.
#pragma once

#include <chrono>
#include <functional>

namespace nkbench {

// Bridge overhead: a controller event written in its JACK cycle until the bridge's datagram
// arrives at a loopback listener, next to raw loopback datagrams measured in the same run.
int MeasureBridgeLatency(unsigned samples);

// devices × perSecond numbered messages a second for the time: loss at the listener, the
// program's CPU time per event and its resident memory over the run.
int MeasureBridgeThroughput(int devices, unsigned perSecond, unsigned seconds);

// System calls and CPU time per forwarded event at 1 x 1000 and 5 x 1000 events a second, next
// to a raw forwarder (a JACK client that sends each event by sendto) measured in the same run.
int MeasureEventCost(unsigned seconds);

// The program's CPU time with a COM port open and all four lines watched, next to the same
// program without the port, side by side over the same time.
int MeasureComIdleCost(unsigned seconds);

// Checks the condition every 20 ms until it holds or the time has passed.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit);

} // namespace nkbench
