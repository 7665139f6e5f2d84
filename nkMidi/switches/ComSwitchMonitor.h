// ComSwitchMonitor: the open COM port with its polling thread, and the thread's body.
#pragma once

#include "base/MessagePoster.h"
#include "switches/ComLines.h"
#include "switches/ComSleeper.h"
#include "switches/SerialPortService.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

namespace nkmidi {

inline constexpr std::chrono::milliseconds kComPollInterval{10};
// Failed status reads in a row after which the port counts as lost.
inline constexpr int kComReadFailuresForLoss = 5;

// StopRequested and PortLost cross threads; LineEnabled, Window and PortHandle are written
// before the thread starts and left alone while it runs; IsOpen and ThreadHandle belong to
// the main thread.
struct ComSwitchMonitor {
    std::atomic<std::int32_t> StopRequested{0};
    std::atomic<std::int32_t> PortLost{0};
    // Set before PortLost when the reads failed because the device has no modem-status lines:
    // the port gave up without going away.
    std::atomic<std::int32_t> NoModemLines{0};
    // For the lamps, whether a switch is ticked for a line or not: the modem status of the last
    // read that changed it, the lines that were on at any read since the main thread last took
    // them, and whether a read succeeded yet. The thread writes them only when the status
    // changes (the first read aside).
    std::atomic<std::uint32_t> LineStatus{0};
    std::atomic<std::uint32_t> LinesSeenOn{0};
    std::atomic<std::int32_t> StatusRead{0};
    std::array<std::int32_t, kComLineCount> LineEnabled{};
    // The main window, posted to as the MIDI inputs post to it.
    MessagePoster* Window = nullptr;
    std::unique_ptr<SerialPort> PortHandle;
    std::int32_t IsOpen = 0;
    std::thread ThreadHandle;
};

// Reads the modem status every interval until StopRequested, keeping it for the lamps and
// posting 1044 (line, state) for each change of an enabled line, lower line first; after five
// failed reads in a row it sets PortLost (and NoModemLines when the last read said so), posts 1045
// and ends at once. Every line starts as released. A post that fails (the main window's queue is
// full) is tried again every interval until it is queued or the thread is asked to stop; the port
// is not read in the meantime, so the changes keep their order.
std::uint32_t ComPollThread(ComSwitchMonitor& monitor, ComSleeper& sleeper);

} // namespace nkmidi
