#include "command/CommandForwarder.h"

#include "base/WindowMessages.h"
#include "command/RemoteMessage.h"

#include <array>
#include <charconv>

namespace nkmidi {

namespace {

// Writes pieces into a zero-ended field, cut to fit, without the C library's formatting.
template <std::size_t N> class FieldWriter {
public:
    explicit FieldWriter(std::array<char, N>& field) : field_(field) { field_[0] = '\0'; }
    FieldWriter& operator<<(std::string_view text) {
        for (const char c : text) {
            if (length_ + 1 == N) {
                break;
            }
            field_[length_++] = c;
        }
        field_[length_] = '\0';
        return *this;
    }
    FieldWriter& operator<<(std::uint64_t number) {
        std::array<char, 20> digits{};
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
        return *this << std::string_view(digits.data(),
                                         static_cast<std::size_t>(end - digits.data()));
    }
    FieldWriter& Hex(int byte) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        const char pair[2] = {kDigits[(byte >> 4) & 0xF], kDigits[byte & 0xF]};
        return *this << std::string_view(pair, 2);
    }

private:
    std::array<char, N>& field_;
    std::size_t length_ = 0;
};

// "Dev 0 Pedalboard:out": the slot and the device's name.
void WriteMidiSource(RecordedEvent& event, int slot, std::string_view deviceName) {
    FieldWriter(event.Source) << "Dev " << static_cast<std::uint64_t>(slot) << " " << deviceName;
}

// The bytes of the message as they came: one data byte for a program change and a channel
// pressure, two for the others.
void WriteMidiData(RecordedEvent& event, int status, int data1, int data2) {
    FieldWriter data(event.Data);
    data.Hex(status) << " ";
    data.Hex(data1);
    const int kind = status & 0xF0;
    if (kind != 0xC0 && kind != 0xD0) {
        data << " ";
        data.Hex(data2);
    }
}

// The device field of a command text "name/device/status/data1/data2".
int CommandDevice(std::string_view command) {
    const auto slash = command.find('/');
    if (slash == std::string_view::npos) {
        return 0;
    }
    int device = 0;
    std::from_chars(command.data() + slash + 1, command.data() + command.size(), device);
    return device;
}

} // namespace

std::string_view SwitchLineName(int line) {
    static constexpr std::array<std::string_view, 4> kNames = {"CTS", "DCD", "DSR", "RI"};
    return line >= 0 && line < static_cast<int>(kNames.size()) ? kNames[line] : "";
}

CommandForwarder::CommandForwarder(LinkLibrary& link, EventRecord& record,
                                   SettingsDialogPost& dialog, ActivitySignal& activity)
    : link_(link), record_(record), dialog_(dialog), activity_(activity) {}

std::string CommandForwarder::OpenLink(WindowHandle window, unsigned message) {
    const SendingProblem before = Problem();
    link_.Close();
    socketProblem_ = link_.Init(window, message, settings_.BroadcastAddress,
                                static_cast<unsigned>(settings_.Port));
    linkStatus_.Restart();
    WatchLink();
    if (Problem() != before) {
        Notify();
    }
    return socketProblem_;
}

void CommandForwarder::WatchLink() {
    // What was told of the old address no longer holds; a watch tells the new one's state at
    // once, which the opening tells as one change with the rest.
    linkStatus_.Tell({});
    openingLink_ = true;
    const bool watched = watch_ != nullptr && watch_->Watch(settings_.BroadcastAddress,
                                                            [this](const LinkVerdict& verdict) {
                                                                TellLinkProblem(verdict.Problem);
                                                            });
    openingLink_ = false;
    linkStatus_.SetWatched(watched);
}

void CommandForwarder::CloseLink() {
    if (watch_ != nullptr) {
        watch_->Stop();
    }
    link_.Close();
}

void CommandForwarder::LinkChangeNotified() {
    if (watch_ != nullptr) {
        watch_->OnChangeNotified();
    }
}

CommandResult CommandForwarder::ForwardMidiEvent(int slot, std::string_view deviceName, int status,
                                                 int data1, int data2) {
    RecordedEvent event;
    WriteMidiSource(event, slot, deviceName);
    WriteMidiData(event, status, data1, data2);
    const std::string command = ComposeCommandText(settings_.TextCmd, slot, status, data1, data2);
    CopyField(event.Command, command);
    if (IsFilteredNoteOff(settings_.FilterNoteOff, status, data2)) {
        event.Result = CommandResult::Filtered;
        record_.Add(event);
        return event.Result;
    }
    return Forward(event, command, slot, nullptr, CommandResult::Sent);
}

CommandResult CommandForwarder::ForwardSwitchEvent(std::string_view portName, int line,
                                                   bool pressed) {
    RecordedEvent event;
    FieldWriter(event.Source) << portName << " " << SwitchLineName(line);
    CopyField(event.Data, pressed ? "pressed" : "released");
    const int device = settings_.Com.ComDevice;
    const std::string command = ComposeCommandText(settings_.TextCmd, device, kSwitchCommandStatus,
                                                   line, pressed ? kSwitchPressedValue : 0);
    CopyField(event.Command, command);
    const SwitchLamp lamp{line, pressed};
    return Forward(event, command, device, &lamp, CommandResult::Sent);
}

void CommandForwarder::RecordOverflow(int slot, std::string_view deviceName, std::uint64_t lost) {
    RecordedEvent event;
    WriteMidiSource(event, slot, deviceName);
    FieldWriter(event.Data) << lost << " lost";
    event.Result = CommandResult::Overflow;
    record_.Add(event);
}

std::optional<CommandResult> CommandForwarder::Resend(std::uint64_t number) {
    const RecordedEvent* found = record_.Find(number);
    if (found == nullptr || FieldText(found->Command).empty()) {
        return std::nullopt;
    }
    RecordedEvent event = *found;
    event.Number = 0;
    event.UnixMilliseconds = 0;
    const std::string command(FieldText(event.Command));
    return Forward(event, command, CommandDevice(command), nullptr, CommandResult::Resent);
}

// The dialog's messages are posted and the event recorded before the send, so that they come
// in the events' order even when the send runs a nested loop (a message box of the link
// library). A command that cannot reach the network is shown all the same, so that an input
// is seen to work, but it is not handed to the link library: it would not go out, and it must
// not go out later.
CommandResult CommandForwarder::Forward(RecordedEvent& event, const std::string& command,
                                        int device, const SwitchLamp* lamp, CommandResult sent) {
    if (!socketProblem_.empty()) {
        event.Result = CommandResult::NoSocket;
    } else if (!LinkUp()) {
        event.Result = CommandResult::NoRoute;
    } else {
        event.Result = sent;
    }
    lastCommandText_ = command;
    lastResult_ = event.Result;
    dialog_.PostToSettingsDialog(MsgCommandTextChanged, 0, device);
    if (lamp != nullptr) {
        dialog_.PostToSettingsDialog(MsgSwitchLamp, static_cast<std::uintptr_t>(lamp->Line),
                                     lamp->Pressed ? 1 : 0);
    }
    activity_.SignalActivity();
    record_.Add(event);
    if (WasSent(event.Result)) {
        link_.Send(ComposeRemoteMessage(settings_.ApplicationId, settings_.Destination, command));
    }
    return event.Result;
}

bool CommandForwarder::LinkUp() {
    const LinkStatus::Check check = linkStatus_.CheckNow(LinkStatus::Clock::now());
    NotifyCheck(check);
    return check.Up;
}

void CommandForwarder::TellLinkProblem(const std::string& problem) {
    const LinkStatus::Check check = linkStatus_.Tell(problem);
    if (socketProblem_.empty() && !openingLink_) {
        NotifyCheck(check);
    }
}

SendingProblem CommandForwarder::Problem() const {
    if (!socketProblem_.empty()) {
        return SendingProblem::NoSocket;
    }
    return linkStatus_.Up() ? SendingProblem::None : SendingProblem::NoRoute;
}

const std::string& CommandForwarder::ProblemText() const {
    return !socketProblem_.empty() ? socketProblem_ : linkStatus_.Problem();
}

void CommandForwarder::NotifyCheck(const LinkStatus::Check& check) {
    if (listener_ == nullptr) {
        return;
    }
    if (check.Changed != LinkStatus::Change::None) {
        listener_->SendingChanged();
    } else if (check.NewReason) {
        listener_->SendingReasonChanged();
    }
}

void CommandForwarder::Notify() {
    if (listener_ != nullptr) {
        listener_->SendingChanged();
    }
}

} // namespace nkmidi
