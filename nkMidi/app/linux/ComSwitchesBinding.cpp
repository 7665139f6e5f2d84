#include "app/linux/ComSwitchesBinding.h"

#include "config/IniAccess.h"
#include "switches/qt/QtComPortErrorDialog.h"

#include <cstdio>

namespace nkmidi {

namespace {

// Without a desktop nobody can answer the opening error dialog: the switches stay off for
// this run and the stored settings keep the port.
class HeadlessComPortErrorPrompt : public ComPortErrorPrompt {
public:
    ComPortErrorChoice AskComPortError(const std::string& portName) override {
        std::fprintf(stderr,
                     "nkMidi error: Unable to open %s. The COM port switches stay off "
                     "for this run.\n",
                     portName.c_str());
        return ComPortErrorDisableForSession;
    }
};

std::unique_ptr<ComPortErrorPrompt> MakePrompt(bool headless) {
    if (headless) {
        return std::make_unique<HeadlessComPortErrorPrompt>();
    }
    return std::make_unique<QtComPortErrorPrompt>();
}

} // namespace

ComSwitchesBinding::ComSwitchesBinding(CnkMidiDlg& hub, bool headless,
                                       const SerialSystemCalls& calls, DeviceNodeFolders folders)
    : hub_(hub), prompt_(MakePrompt(headless)),
      ports_(static_cast<const ComPathPins&>(*this), LinuxSerialLayout{}, calls),
      operations_(*this, ports_, *prompt_),
      nodeWatcher_(static_cast<const ComPathPins&>(*this), PostDeviceChangeTo(hub.Handle()),
                   std::move(folders)) {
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

void ComSwitchesBinding::SetLastCommandText(const std::string& text) {
    hub_.SetLastCommandText(text);
}

void ComSwitchesBinding::SendToNetwork(const std::string& message) {
    hub_.SendToNetwork(message);
}

std::vector<ComPathPin> ComSwitchesBinding::ReadComPathPins() const {
    std::vector<ComPathPin> pins;
    for (auto& [name, path] : hub_.Ini().ReadSection("ComPaths")) {
        pins.push_back({name, path});
    }
    return pins;
}

} // namespace nkmidi
