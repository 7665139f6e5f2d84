/*
 * Connects the COM switch logic in operations_ to the Linux serial ports, the error prompt, the
 * pins of the ini file and the hub. Calls from outside go down into operations_, which reaches the
 * hub again through the private ComSwitchHost methods. The constructor lists the ports once, and
 * the destructor stops the switches.
 */
#include "app/linux/ComSwitchesBinding.h"

#include "config/IniAccess.h"
#include "switches/linux/SerialAccessHint.h"
#include "switches/qt/QtComPortErrorDialog.h"

#include <cstdio>
#include <functional>

namespace nkmidi {

namespace {

// Without a desktop nobody can answer the opening error dialog: the switches stay off for
// this run and the stored settings keep the port.
class HeadlessComPortErrorPrompt : public ComPortErrorPrompt {
public:
    explicit HeadlessComPortErrorPrompt(std::function<std::string()> hint)
        : hint_(std::move(hint)) {}
    // The hint is fetched when the question is asked, because it depends on the port open that
    // failed last. A non-empty hint gets a trailing space to separate it from the next sentence;
    // an empty one leaves no gap.
    ComPortErrorChoice AskComPortError(const std::string& portName) override {
        std::string hint = hint_();
        if (!hint.empty()) {
            hint += ' ';
        }
        std::fprintf(stderr,
                     "nkMidi error: Unable to open %s. %sThe COM port switches stay off "
                     "for this run.\n",
                     portName.c_str(), hint.c_str());
        return ComPortErrorDisableForSession;
    }

private:
    std::function<std::string()> hint_;
};

std::unique_ptr<ComPortErrorPrompt> MakePrompt(bool headless, std::function<std::string()> hint) {
    if (headless) {
        return std::make_unique<HeadlessComPortErrorPrompt>(std::move(hint));
    }
    return std::make_unique<QtComPortErrorPrompt>(std::move(hint));
}

} // namespace

// Members are built in their declared order: operations_ takes ports_ and *prompt_, so both come
// before it. The prompt comes before ports_, which its hint reads, so the hint must not be asked
// for until ports_ exists.
ComSwitchesBinding::ComSwitchesBinding(CnkMidiDlg& hub, bool headless,
                                       const SerialSystemCalls& calls, DeviceNodeFolders folders)
    : hub_(hub), prompt_(MakePrompt(headless, [this] { return OpenFailureHint(); })),
      ports_(static_cast<const ComPathPins&>(*this), LinuxSerialLayout{}, calls),
      operations_(*this, ports_, *prompt_),
      nodeWatcher_(static_cast<const ComPathPins&>(*this), PostDeviceChangeTo(hub.Handle()),
                   std::move(folders)) {
    operations_.EnumerateComPorts();
}

ComSwitchesBinding::~ComSwitchesBinding() {
    // Stopping here, before any member is destroyed, keeps the ports, the mute and the host
    // methods available to operations_ while it shuts down.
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

// Gives text only for a permission error; with no recorded failure or any other error it is empty,
// and the headless message then omits it.
std::string ComSwitchesBinding::OpenFailureHint() const {
    const auto& failure = ports_.LastOpenFailure();
    if (!failure || !IsPermissionError(failure->SystemError)) {
        return {};
    }
    return PermissionDeniedHint(failure->Device, failure->SystemError);
}

// Builds a new list on each call and keeps no copy here; an empty section gives no pins.
std::vector<ComPathPin> ComSwitchesBinding::ReadComPathPins() const {
    std::vector<ComPathPin> pins;
    for (auto& [name, path] : hub_.Ini().ReadSection("ComPaths")) {
        pins.push_back({name, path});
    }
    return pins;
}

} // namespace nkmidi
