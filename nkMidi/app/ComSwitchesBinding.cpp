/*
 * Binds the COM switch operations to the main window: construction enumerates the ports, both
 * starts hand over the hub's poster, and destruction stops the switches.
 */
#include "app/ComSwitchesBinding.h"

namespace nkmidi {

ComSwitchesBinding::ComSwitchesBinding(CnkMidiDlg& hub, SerialPortService& ports,
                                       ComPortErrorPrompt& prompt, AudioMute& audio)
    : hub_(hub), operations_(hub, ports, prompt, audio) {
    operations_.EnumerateComPorts();
}

ComSwitchesBinding::~ComSwitchesBinding() {
    // Runs before the members are destroyed, so operations_ is still whole here.
    operations_.StopComSwitches();
}

void ComSwitchesBinding::StartComSwitchesAtStartup() {
    operations_.StartComSwitchesAtStartup(hub_.Poster());
}

void ComSwitchesBinding::RestartComSwitchesForSettings() {
    operations_.RestartComSwitchesForSettings(hub_.Poster());
}

} // namespace nkmidi
