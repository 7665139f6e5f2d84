#include "app/ComSwitchesBinding.h"

namespace nkmidi {

ComSwitchesBinding::ComSwitchesBinding(CnkMidiDlg& hub, SerialPortService& ports,
                                       ComPortErrorPrompt& prompt, AudioCommandSink audio)
    : hub_(hub), audio_(std::move(audio)), operations_(*this, ports, prompt) {
    operations_.EnumerateComPorts();
}

ComSwitchesBinding::~ComSwitchesBinding() {
    operations_.StopComSwitches();
}

void ComSwitchesBinding::StartComSwitchesAtStartup() {
    operations_.StartComSwitchesAtStartup(hub_.Handle());
}

void ComSwitchesBinding::RestartComSwitchesForSettings() {
    operations_.RestartComSwitchesForSettings(hub_.Handle());
}

void ComSwitchesBinding::OnComSwitchChange(int line, bool pressed) {
    operations_.OnComSwitchChange(static_cast<std::uintptr_t>(line), pressed ? 1 : 0);
}

} // namespace nkmidi
