// A MIDI input service for tests that behaves like the real ones: its callbacks come from a
// thread of its own, devices can be unplugged and plugged while inputs are open, and opening
// or starting can be made to fail.
#pragma once

#include "midi/MidiInDevice.h"
#include "midi/MidiInputServiceBase.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nkmidi::test {

// An open input: the number the device had when it was plugged in.
struct FakeMidiInput : MidiInDevice {
    int DeviceId = 0;
};

class FakeMidiInputService : public MidiInputServiceBase<FakeMidiInput, 8> {
public:
    explicit FakeMidiInputService(std::vector<std::string> deviceNames = {});
    ~FakeMidiInputService() override;

    // The test's side.
    // Plugs a device in at the given number; the devices from there on move up by one.
    void Plug(unsigned device, std::string name);
    // Unplugs the device: its open inputs get their close notice on the service's thread.
    void Unplug(unsigned device);
    // Makes Open or Start of the device (by its name) give the result until changed.
    void SetOpenResult(const std::string& name, MidiResult result);
    void SetStartResult(const std::string& name, MidiResult result);
    // Delivers short messages from the device on the service's thread, in order.
    void Play(unsigned device, std::vector<std::uint32_t> shortMessages);
    // Returns once everything asked of the service's thread so far is done.
    void WaitUntilIdle();
    // Inputs opened and not yet closed.
    int OpenInputCount();
    int DeviceChangeCount();
    // The service's whole MIDI system stopped (its inputs' close notices are then its stop) when
    // notice is not 0.
    void SetStopNotice(int notice) { stopNotice_ = notice; }

    // MidiInputService
    unsigned DeviceCount() override;
    MidiResult DeviceName(unsigned device, std::string& name) override;
    MidiResult Open(MidiInHandle* handle, unsigned device, MidiInProc proc,
                    void* instance) override;
    std::optional<unsigned> DeviceNumberOf(MidiInHandle handle) override;
    MidiResult Start(MidiInHandle handle) override;
    MidiResult Close(MidiInHandle handle) override;
    int StopNotice() override { return stopNotice_; }

private:
    struct Device {
        std::string Name;
        int Id;
    };
    using Input = FakeMidiInput;

    void RunOnServiceThread(std::function<void()> work);
    // On the service's thread: counts the change and tells the listener.
    void AnnounceDeviceChange();
    void ServiceThread();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Device> devices_;
    int nextDeviceId_ = 1;
    std::map<std::string, MidiResult> openResults_;
    std::map<std::string, MidiResult> startResults_;
    std::deque<std::function<void()>> work_;
    bool working_ = false;
    bool stopping_ = false;
    int openInputs_ = 0;
    int deviceChanges_ = 0;
    std::atomic<int> stopNotice_{0};
    std::thread thread_;
};

} // namespace nkmidi::test
