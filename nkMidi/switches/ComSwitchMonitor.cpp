#include "switches/ComSwitchMonitor.h"

#include "base/WindowMessages.h"
#include "switches/SwitchEvent.h"

#include <optional>

namespace nkmidi {

namespace {

// Posts 1044 for each enabled line whose state in status differs from its last reported
// state, lower line first. A line's state counts as reported once its post succeeded; the
// first post that fails (the main window's queue is full while its thread is busy) ends the
// round, and false says that the rest of the change is still to be reported.
bool ReportChanges(ComSwitchMonitor& monitor, std::uint32_t status,
                   std::array<std::uint32_t, kComLineCount>& lastReported) {
    for (int line = 0; line < kComLineCount; ++line) {
        if (monitor.LineEnabled[line] == 0) {
            continue;
        }
        const std::uint32_t state = (status & kComLineMask[line]) != 0 ? 1 : 0;
        if (state == lastReported[line]) {
            continue;
        }
        const SwitchEvent event{line, state != 0};
        if (!monitor.Window->Post(MsgComSwitchChange, SwitchEventWParam(event),
                                  SwitchEventLParam(event))) {
            return false;
        }
        lastReported[line] = state;
    }
    return true;
}

} // namespace

std::uint32_t ComPollThread(ComSwitchMonitor& monitor, ComSleeper& sleeper) {
    std::uint32_t lastStatus = 0;
    std::array<std::uint32_t, kComLineCount> lastReported{};
    int failures = 0;
    // A status whose changes are not all posted yet: it is reported again, cycle by cycle,
    // before the port is read again, so that no change is dropped and their order holds.
    std::optional<std::uint32_t> unreported;
    bool statusRead = false;

    while (monitor.StopRequested.load() == 0) {
        if (!unreported) {
            const ModemStatusRead read = monitor.PortHandle->ReadModemStatus();
            const auto& status = read.Status;
            if (!status) {
                if (++failures >= kComReadFailuresForLoss) {
                    monitor.NoModemLines.exchange(read.NoModemLines ? 1 : 0);
                    monitor.PortLost.exchange(1);
                    while (!monitor.Window->Post(MsgComPortLost, 0, 0)) {
                        if (monitor.StopRequested.load() != 0) {
                            break;
                        }
                        sleeper.Sleep(kComPollInterval);
                    }
                    return 0;
                }
            } else {
                failures = 0;
                if (*status != lastStatus) {
                    lastStatus = *status;
                    unreported = *status;
                    monitor.LineStatus.store(*status, std::memory_order_relaxed);
                    monitor.LinesSeenOn.fetch_or(*status, std::memory_order_relaxed);
                }
                if (!statusRead) {
                    statusRead = true;
                    monitor.StatusRead.store(1, std::memory_order_release);
                }
            }
        }
        if (unreported && ReportChanges(monitor, *unreported, lastReported)) {
            unreported.reset();
        }
        sleeper.Sleep(kComPollInterval);
    }
    return 0;
}

} // namespace nkmidi
