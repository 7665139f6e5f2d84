#include "app/linux/LinuxComParts.h"

#include "base/WindowMessages.h"
#include "config/IniAccess.h"
#include "switches/linux/LinuxComPortFailure.h"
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
    // Calls the hint at the time of the question, so it describes the latest failure. The space is
    // added only to a non-empty hint, which keeps the sentences evenly spaced.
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

LinuxComParts::LinuxComParts(CnkMidiDlg& hub, bool headless, const SerialSystemCalls& calls,
                             DeviceNodeFolders folders)
    : hub_(hub), pins_(hub.Ini().File()),
      prompt_(MakePrompt(headless, [this] { return OpenFailureHint(); })),
      ports_(pins_, LinuxSerialLayout{}, calls),
      // Each answer of the sound server reaches the main window, which tells a failure once.
      mute_([&poster = hub.Poster()](AudioCommand, bool applied) {
          poster.Post(MsgMuteResult, applied ? 1 : 0, 0);
      }),
      switches_(hub, hub.Poster(), ports_, *prompt_, mute_),
      nodeWatcher_(pins_, PostDeviceChangeTo(hub.Poster()), std::move(folders)) {
    switches_.EnumerateComPorts();
}

// Reads the port from the live settings at the time of the call, not the one configured at
// construction.
std::string LinuxComParts::OpenFailureHint() const {
    return DescribeLastOpenFailure(ports_, hub_.LiveSettings().Com.ComPort);
}

} // namespace nkmidi
