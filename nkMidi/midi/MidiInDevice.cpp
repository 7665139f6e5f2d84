#include "midi/MidiInDevice.h"

#include <thread>

namespace nkmidi {

// The owner announces a state with a sequentially consistent store and then waits for the
// users; a service thread counts itself in with a sequentially consistent increment and then
// reads the state. One of the two always sees the other, so after the wait no service thread
// is inside, and none can enter and still find the old state.

MidiInDevice::Use::Use(MidiInDevice& device) noexcept : device_(device) {
    device_.users_.fetch_add(1);
    entered_ = device_.state_.load() != State::Free;
    if (!entered_) {
        device_.users_.fetch_sub(1, std::memory_order_release);
    }
}

MidiInDevice::Use::~Use() {
    if (entered_) {
        device_.users_.fetch_sub(1, std::memory_order_release);
    }
}

void MidiInDevice::ChangeState(State state) {
    state_.store(state);
    // The callbacks that can be running are short: the program's callback stores a message
    // and posts a notice.
    while (users_.load(std::memory_order_acquire) != 0) {
        std::this_thread::yield();
    }
}

void MidiInDevice::Open(MidiInProc proc, void* instance) {
    proc_ = proc;
    instance_ = instance;
    closeNoticeMade_.store(false);
    state_.store(State::Opened);
}

void MidiInDevice::Start() {
    started_ = std::chrono::steady_clock::now();
    state_.store(State::Started);
}

void MidiInDevice::Stop() {
    if (state_.load() == State::Started) {
        ChangeState(State::Opened);
    }
}

void MidiInDevice::Close() {
    if (state_.load() == State::Free) {
        return;
    }
    ChangeState(State::Free);
    if (!closeNoticeMade_.exchange(true)) {
        proc_(this, MimClose, instance_, 0, 0);
    }
}

void MidiInDevice::DeliverShortMessage(std::uint32_t shortMessage) noexcept {
    // started_ is read only once the start that wrote it is seen.
    if (state_.load(std::memory_order_acquire) != State::Started) {
        return;
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started_);
    DeliverShortMessage(shortMessage, static_cast<std::uint32_t>(elapsed.count()));
}

void MidiInDevice::DeliverShortMessage(std::uint32_t shortMessage, std::uint32_t time) noexcept {
    if (state_.load(std::memory_order_acquire) != State::Started) {
        return;
    }
    proc_(this, MimData, instance_, shortMessage, time);
}

void MidiInDevice::DeliverCloseNotice() noexcept {
    if (!closeNoticeMade_.exchange(true)) {
        proc_(this, MimClose, instance_, 0, 0);
    }
}

} // namespace nkmidi
