#include "switches/ComSwitchMonitor.h"

#include "base/WindowMessages.h"
#include "switches/SwitchEvent.h"

namespace nkmidi {

std::uint32_t ComPollThread(ComSwitchMonitor& monitor, ComSleeper& sleeper) {
    std::uint32_t lastStatus = 0;
    std::array<std::uint32_t, kComLineCount> lastReported{};
    int failures = 0;

    while (monitor.StopRequested.load() == 0) {
        const ModemStatusRead read = monitor.PortHandle->ReadModemStatus();
        const auto& status = read.Status;
        if (!status) {
            if (++failures >= kComReadFailuresForLoss) {
                monitor.NoModemLines.exchange(read.NoModemLines ? 1 : 0);
                monitor.PortLost.exchange(1);
                monitor.Window->Post(MsgComPortLost, 0, 0);
                return 0;
            }
        } else {
            failures = 0;
            if (*status != lastStatus) {
                lastStatus = *status;
                for (int line = 0; line < kComLineCount; ++line) {
                    if (monitor.LineEnabled[line] == 0) {
                        continue;
                    }
                    const std::uint32_t state = (*status & kComLineMask[line]) != 0 ? 1 : 0;
                    if (state != lastReported[line]) {
                        const SwitchEvent event{line, state != 0};
                        monitor.Window->Post(MsgComSwitchChange, SwitchEventWParam(event),
                                             SwitchEventLParam(event));
                        lastReported[line] = state;
                    }
                }
            }
        }
        sleeper.Sleep(kComPollInterval);
    }
    return 0;
}

} // namespace nkmidi
