// The one path of every forwarded event, a MIDI message or a switch change, and the one place
// that knows each command and what became of it. It holds the live settings, the link library
// with the state of its socket and of the route, and LastCommandText; the MIDI inputs and the
// COM switches hand it their events. Each event is recorded with its result; a command that is
// sent, or that could not be sent only because the network or the socket is not there, becomes
// LastCommandText, the settings dialog hears of it (message 1028, and 1029 for a switch's lamp)
// and the tray icon turns. Everything runs on the main window's thread.
#pragma once

#include "base/WindowHandle.h"
#include "command/CommandSinks.h"
#include "command/EventRecord.h"
#include "command/LinkLibrary.h"
#include "command/LinkStatus.h"
#include "command/LinkWatch.h"
#include "config/Settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nkmidi {

// Why commands do not reach the network now.
enum class SendingProblem { None, NoRoute, NoSocket };

// The state of a switch line for its lamp in the settings dialog.
struct SwitchLamp {
    int Line = 0;
    bool Pressed = false;
};

// The names of the switch lines by line index, as the record shows them.
std::string_view SwitchLineName(int line);

class CommandForwarder {
public:
    CommandForwarder(LinkLibrary& link, EventRecord& record, SettingsDialogPost& dialog,
                     ActivitySignal& activity);
    CommandForwarder(const CommandForwarder&) = delete;
    CommandForwarder& operator=(const CommandForwarder&) = delete;

    // Told of every change of SendingProblem; none until it is set.
    void SetSendingListener(SendingStateListener* listener) { listener_ = listener; }
    // The system's watch of the link, which each OpenLink points at the live address and whose
    // verdicts decide whether commands reach the network; without one, or where it cannot
    // watch, the route is looked up as commands go out. It must outlive the forwarder.
    void SetLinkWatch(LinkWatch* watch) { watch_ = watch; }

    // The live settings; FilterNoteOff, TextCmd, ApplicationId, Destination and ComDevice are
    // read at each event, BroadcastAddress and Port when the link is opened.
    Settings& LiveSettings() { return settings_; }
    const Settings& LiveSettings() const { return settings_; }
    const std::string& LastCommandText() const { return lastCommandText_; }
    // What became of LastCommandText.
    CommandResult LastCommandResult() const { return lastResult_; }
    const EventRecord& Record() const { return record_; }

    // NKCOM_close, then the link opened with the window, message 1027 and the live address and
    // port. Gives why its socket could not be opened (empty when it is open); commands are then
    // not sent until the next open.
    std::string OpenLink(WindowHandle window, unsigned message);
    // NKCOM_close, at the end; the link watch stops.
    void CloseLink();
    // The main window received MsgLinkChanged: the link watch reads the state again.
    void LinkChangeNotified();

    // One MIDI short message of the input in that slot: the NOTE OFF filter, then forwarded.
    CommandResult ForwardMidiEvent(int slot, std::string_view deviceName, int status, int data1,
                                   int data2);
    // One switch change of the port's line; the lamp of the line follows it.
    CommandResult ForwardSwitchEvent(std::string_view portName, int line, bool pressed);
    // Messages of the slot's input lost because its queue was full.
    void RecordOverflow(int slot, std::string_view deviceName, std::uint64_t lost);
    // Sends the command of a recorded event once more, through the same path, recorded as
    // Resent when it went out. None when the event is no longer held or had no command.
    std::optional<CommandResult> Resend(std::uint64_t number);

    // Whether commands reach the network, as the last command or the last outside notice
    // found; the text says why not ("Network is unreachable", "Permission denied").
    SendingProblem Problem() const;
    const std::string& ProblemText() const;
    // A change of the link seen outside the forwarder (the system's notice that an interface
    // went down or came back): empty when it is up, else why not. Told at once.
    void TellLinkProblem(const std::string& problem);

private:
    // Whether the link is up now; a change is told to the listener.
    bool LinkUp();
    // Points the link watch at the live address, if there is one and it can watch it.
    void WatchLink();
    CommandResult Forward(RecordedEvent& event, const std::string& command, int device,
                          const SwitchLamp* lamp, CommandResult sent);
    void Notify();
    // A change of the link is told as one; another reason of the same outage as a new reason.
    void NotifyCheck(const LinkStatus::Check& check);

    LinkLibrary& link_;
    EventRecord& record_;
    SettingsDialogPost& dialog_;
    ActivitySignal& activity_;
    SendingStateListener* listener_ = nullptr;
    LinkWatch* watch_ = nullptr;
    // While OpenLink runs: it tells the change of the whole opening once.
    bool openingLink_ = false;
    Settings settings_;
    LinkStatus linkStatus_{[this] { return link_.RouteProblem(); }};
    std::string socketProblem_;
    std::string lastCommandText_;
    CommandResult lastResult_ = CommandResult::Sent;
};

} // namespace nkmidi
