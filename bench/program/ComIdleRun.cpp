/*
 * Compares the CPU time of idle bridges with and without a COM port. MeasureComIdleCost starts one
 * bridge per run, waits out the start-up, reads the usage of each process before and after a
 * common sleep and prints the differences as a table. Then it stops the bridges and prints their
 * exit codes and error output.
 */
#include "Measurements.h"

#include "BridgeProcess.h"
#include "DatagramListener.h"
#include "Figures.h"
#include "ProcessUsage.h"
#include "PseudoTerminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <thread>

namespace nkbench {

namespace {

using nkmidi::test::PseudoTerminal;

// Port names COM7, and the entry of that name under [ComPaths] gives the path of the
// pseudo-terminal.
std::string ComSection(const std::string& path) {
    return "[Com]\nEnable=1\nPort=COM7\nDevice=10\nCts=1\nDcd=1\nDsr=1\nRi=1\nCtsMute=0\n"
           "DcdMute=0\nDsrMute=0\nRiMute=0\nRtsOn=1\nDtrOn=1\n[ComPaths]\nCOM7=" +
           path + "\n";
}

struct IdleRun {
    IdleRun(std::string name, std::string portPath, bool withStatusShim)
        : Name(std::move(name)), PortPath(std::move(portPath)), WithStatusShim(withStatusShim) {}

    std::string Name;
    std::string PortPath; // empty: no COM port configured
    bool WithStatusShim = false;
    std::unique_ptr<BridgeProcess> Bridge;
    ProcessUsage Before;
    ProcessUsage After;
    // Read once, at the end of the window; the table shows "-" instead when no port is configured.
    bool PortHeld = false;
};

} // namespace

// Returns 1 only when the terminals or the UDP port cannot be had. A port not held or a bad exit
// code shows in the output alone.
int MeasureComIdleCost(unsigned seconds) {
    PseudoTerminal shimmed;
    PseudoTerminal bare;
    // Nothing is received here: the listener only supplies a port number for the ini texts and
    // keeps it bound during the runs.
    DatagramListener portHolder;
    if (shimmed.Path().empty() || bare.Path().empty() || !portHolder.IsOpen()) {
        std::fprintf(stderr, "com-idle: no pseudo-terminal or no UDP port\n");
        return 1;
    }
    // Declared after the terminals and the listener, so on return the bridges are destroyed before
    // what they use.
    IdleRun runs[] = {
        {"no COM port", "", true},
        {"COM7 on a pty, 4 lines watched, status via shim", shimmed.Path(), true},
        {"COM7 on a bare pty (status reads fail)", bare.Path(), false},
    };
    // The runs go side by side, so that they meet the same load of the machine.
    for (IdleRun& run : runs) {
        std::map<std::string, std::string> environment = {{"NKMIDI_MIDI_API", "alsa"}};
        // The run without a port gets the shim too, so only the [Com] settings separate it from
        // the second run.
        if (run.WithStatusShim) {
            environment["LD_PRELOAD"] = NKBENCH_PTY_STATUS_SHIM;
        }
        const std::string com = run.PortPath.empty() ? "" : ComSection(run.PortPath);
        run.Bridge =
            std::make_unique<BridgeProcess>(BridgeIni(portHolder.Port(), 0, com), environment);
    }
    // Start-up (Qt, the first scans, the hiding of the window after 5 s) is not measured.
    std::this_thread::sleep_for(std::chrono::seconds(6));
    for (IdleRun& run : runs) {
        ReadProcessUsage(run.Bridge->Pid(), run.Before);
    }
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    // Same order as the first readings, so each window lasts about the same time.
    for (IdleRun& run : runs) {
        ReadProcessUsage(run.Bridge->Pid(), run.After);
        run.PortHeld = !run.PortPath.empty() && HoldsOpen(run.Bridge->Pid(), run.PortPath);
    }

    std::printf("COM idle cost: headless nkMidi over %u s (after 6 s of start-up), CPU time "
                "from /proc/<pid>/stat (resolution %ld ms)\n",
                seconds, 1000 / ::sysconf(_SC_CLK_TCK));
    std::vector<std::vector<std::string>> rows = {
        {"run", "threads", "port held", "CPU s", "% of one core"}};
    for (IdleRun& run : runs) {
        const double cpu = run.After.CpuSeconds - run.Before.CpuSeconds;
        // For example, 0.03 s of CPU time over 60 s is 0.050 % of one core.
        rows.push_back({run.Name, std::to_string(run.After.Threads),
                        run.PortPath.empty() ? "-" : (run.PortHeld ? "yes" : "no"), Fixed(cpu, 2),
                        Fixed(100.0 * cpu / seconds, 3)});
    }
    PrintTable(rows);
    for (IdleRun& run : runs) {
        // Read before Stop, so messages written during the shutdown are not included.
        const std::string errors = run.Bridge->Errors();
        const int exitCode = run.Bridge->Stop();
        std::printf("%s: exit code %d after SIGTERM%s%s", run.Name.c_str(), exitCode,
                    errors.empty() ? "" : "; it said:\n  ", errors.c_str());
        if (errors.empty()) {
            std::printf("\n");
        }
    }
    return 0;
}

} // namespace nkbench
