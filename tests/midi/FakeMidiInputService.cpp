/*
 * Drives a set of in-memory MIDI devices from a single worker thread. Calls that change the
 * devices update the list at once under mutex_, then queue the callbacks as work, which runs in
 * the order it was queued. Devices are matched by an id that is not used again, so inputs stay
 * tied to their device while device numbers shift. mutex_ guards the list, the queue and the
 * counters, and is released before queued work runs or the listener is told.
 */
#include "FakeMidiInputService.h"

namespace nkmidi::test {

// Ids start at 1, so the 0 that an input holds by default matches no device. The thread starts
// last, which is why the list can be filled without the lock.
FakeMidiInputService::FakeMidiInputService(std::vector<std::string> deviceNames) {
    for (auto& name : deviceNames) {
        devices_.push_back({std::move(name), nextDeviceId_++});
    }
    thread_ = std::thread([this] { ServiceThread(); });
}

FakeMidiInputService::~FakeMidiInputService() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void FakeMidiInputService::ServiceThread() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !work_.empty(); });
        // Stopping ends the loop only when the queue is empty, so work queued before destruction
        // still runs.
        if (work_.empty()) {
            return;
        }
        auto work = std::move(work_.front());
        work_.pop_front();
        // Set under the same lock as the pop; otherwise WaitUntilIdle could see an empty queue
        // while the work is still running.
        working_ = true;
        // Work runs unlocked because it may take mutex_ itself, as AnnounceDeviceChange does.
        lock.unlock();
        work();
        lock.lock();
        working_ = false;
        changed_.notify_all();
    }
}

void FakeMidiInputService::RunOnServiceThread(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        work_.push_back(std::move(work));
    }
    // The service thread and WaitUntilIdle wait on the same condition, so waking just one could
    // wake the wrong waiter.
    changed_.notify_all();
}

// Must not be called from queued work: working_ stays true until that work returns, so the wait
// would never end.
void FakeMidiInputService::WaitUntilIdle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return work_.empty() && !working_; });
}

void FakeMidiInputService::Plug(unsigned device, std::string name) {
    {
        std::lock_guard lock(mutex_);
        // A number past the end appends: with two devices, 9 becomes 2.
        device = std::min<unsigned>(device, static_cast<unsigned>(devices_.size()));
        devices_.insert(devices_.begin() + device, Device{std::move(name), nextDeviceId_++});
    }
    RunOnServiceThread([this] { AnnounceDeviceChange(); });
}

void FakeMidiInputService::Unplug(unsigned device) {
    int id = 0;
    {
        std::lock_guard lock(mutex_);
        if (device >= devices_.size()) {
            return;
        }
        // The id is taken before the erase, as the queued work can no longer look the device up. A
        // device plugged in later under the same name gets a new id, so inputs of the old one do
        // not hear it.
        id = devices_[device].Id;
        devices_.erase(devices_.begin() + device);
    }
    RunOnServiceThread([this, id] {
        inputs_.ForEachInUse([id](Input& input) {
            if (input.DeviceId == id) {
                input.DeliverCloseNotice();
            }
        });
        AnnounceDeviceChange();
    });
}

void FakeMidiInputService::SetOpenResult(const std::string& name, MidiResult result) {
    std::lock_guard lock(mutex_);
    openResults_[name] = result;
}

void FakeMidiInputService::SetStartResult(const std::string& name, MidiResult result) {
    std::lock_guard lock(mutex_);
    startResults_[name] = result;
}

void FakeMidiInputService::Play(unsigned device, std::vector<std::uint32_t> shortMessages) {
    int id = 0;
    {
        std::lock_guard lock(mutex_);
        if (device >= devices_.size()) {
            return;
        }
        // The number is resolved now, so a Plug or Unplug before the work runs does not redirect
        // the messages.
        id = devices_[device].Id;
    }
    RunOnServiceThread([this, id, messages = std::move(shortMessages)] {
        for (std::uint32_t message : messages) {
            inputs_.ForEachInUse([&](Input& input) {
                if (input.DeviceId == id) {
                    input.DeliverShortMessage(message);
                }
            });
        }
    });
}

int FakeMidiInputService::OpenInputCount() {
    std::lock_guard lock(mutex_);
    return openInputs_;
}

int FakeMidiInputService::DeviceChangeCount() {
    std::lock_guard lock(mutex_);
    return deviceChanges_;
}

unsigned FakeMidiInputService::DeviceCount() {
    std::lock_guard lock(mutex_);
    return static_cast<unsigned>(devices_.size());
}

MidiResult FakeMidiInputService::DeviceName(unsigned device, std::string& name) {
    std::lock_guard lock(mutex_);
    if (device >= devices_.size()) {
        return MidiResult::BadDeviceId;
    }
    name = devices_[device].Name;
    return MidiResult::Ok;
}

MidiResult FakeMidiInputService::Open(MidiInHandle* handle, unsigned device, MidiInProc proc,
                                      void* instance) {
    std::unique_lock lock(mutex_);
    if (device >= devices_.size()) {
        return MidiResult::BadDeviceId;
    }
    // A reference into devices_, valid only while the lock is held; its last use is before the
    // unlock.
    const Device& wanted = devices_[device];
    if (auto result = openResults_.find(wanted.Name);
        result != openResults_.end() && result->second != MidiResult::Ok) {
        return result->second;
    }
    Input* input = inputs_.FindFree();
    if (input == nullptr) {
        return MidiResult::Failed;
    }
    input->DeviceId = wanted.Id;
    ++openInputs_;
    lock.unlock();
    *handle = input;
    input->Open(proc, instance);
    return MidiResult::Ok;
}

std::optional<unsigned> FakeMidiInputService::DeviceNumberOf(MidiInHandle handle) {
    const Input* input = inputs_.Find(handle);
    if (input == nullptr) {
        return std::nullopt;
    }
    // Gives the device's present number: an input opened on device 0 reports 1 after another is
    // plugged in at 0, and nothing once its own is unplugged.
    std::lock_guard lock(mutex_);
    for (std::size_t device = 0; device < devices_.size(); ++device) {
        if (devices_[device].Id == input->DeviceId) {
            return static_cast<unsigned>(device);
        }
    }
    return std::nullopt;
}

MidiResult FakeMidiInputService::Start(MidiInHandle handle) {
    Input* input = inputs_.Find(handle);
    if (input == nullptr) {
        return MidiResult::InvalidHandle;
    }
    {
        std::lock_guard lock(mutex_);
        // An input whose device is unplugged matches nothing here and goes on to the base class's
        // Start.
        for (const auto& device : devices_) {
            if (device.Id == input->DeviceId) {
                if (auto result = startResults_.find(device.Name);
                    result != startResults_.end() && result->second != MidiResult::Ok) {
                    return result->second;
                }
            }
        }
    }
    return MidiInputServiceBase::Start(handle);
}

MidiResult FakeMidiInputService::Close(MidiInHandle handle) {
    // A handle that is refused returns before the count is lowered, so OpenInputCount stays right.
    if (inputs_.Close(handle) == nullptr) {
        return MidiResult::InvalidHandle;
    }
    std::lock_guard lock(mutex_);
    --openInputs_;
    return MidiResult::Ok;
}

void FakeMidiInputService::AnnounceDeviceChange() {
    {
        std::lock_guard lock(mutex_);
        ++deviceChanges_;
    }
    NotifyDevicesChanged();
}

} // namespace nkmidi::test
