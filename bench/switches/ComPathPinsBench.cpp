// The work of the [ComPaths] pins against their number, on an ini file of that many pins:
// StartUp reads the file for the first time, lists the ports, looks up the configured port's
// device and plans the device-node watches; Rescan does the same again on the file already
// read, as the hot-plug rescan and a renewal of the watches do. Every pin names a file that
// does not exist, in a folder that does not exist either (short paths, so that 40,000 pins fit
// well within the file size limit).
#include "config/IniFile.h"
#include "switches/IniComPathPins.h"
#include "switches/linux/DeviceNodeWatchPlan.h"
#include "switches/linux/LinuxSerialPorts.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace nkmidi {
namespace {

namespace fs = std::filesystem;

// A temporary tree with the ini file of `count` pins and an empty tty class folder.
class PinnedTree {
public:
    explicit PinnedTree(int count) {
        std::string pattern = (fs::temp_directory_path() / "nkmidi-pins-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        fs::create_directories(root_ / "class");
        std::ofstream ini(IniPath());
        ini << "[Midi]\nDevices=0 \n[ComPaths]\n";
        for (int i = 1; i <= count; ++i) {
            ini << "COM" << i << "=/nkp/" << i << '\n';
        }
        ini << "[Network]\nPort=9871\n";
    }
    ~PinnedTree() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    std::string IniPath() const { return (root_ / "nkMidi.ini").string(); }
    LinuxSerialLayout Layout() const { return {root_ / "class", root_ / "dev"}; }
    DeviceNodeFolders Folders() const { return {root_ / "dev", root_ / "dev/serial/by-id"}; }

private:
    fs::path root_;
};

bool IsFolderNow(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// What a start or a rescan does with the pins.
void PinWork(const PinnedTree& tree, LinuxSerialPorts& ports, const ComPathPins& pins) {
    benchmark::DoNotOptimize(ports.ListComNumbers());
    benchmark::DoNotOptimize(ports.DevicePath("COM3"));
    benchmark::DoNotOptimize(ports.IsPinned("COM3"));
    benchmark::DoNotOptimize(
        PlanDeviceNodeWatches(tree.Folders(), pins.Current()->InEffect(), IsFolderNow));
}

void StartUp(benchmark::State& state) {
    const PinnedTree tree(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        IniFile file(tree.IniPath());
        IniComPathPins pins(file);
        LinuxSerialPorts ports(pins, tree.Layout());
        PinWork(tree, ports, pins);
    }
}

void Rescan(benchmark::State& state) {
    const PinnedTree tree(static_cast<int>(state.range(0)));
    IniFile file(tree.IniPath());
    IniComPathPins pins(file);
    LinuxSerialPorts ports(pins, tree.Layout());
    PinWork(tree, ports, pins);
    for (auto _ : state) {
        PinWork(tree, ports, pins);
    }
}

void PinCounts(benchmark::internal::Benchmark* bench) {
    bench->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
}

BENCHMARK(StartUp)->Apply(PinCounts);
BENCHMARK(Rescan)->Apply(PinCounts);

} // namespace
} // namespace nkmidi

BENCHMARK_MAIN();
