// What stops commands and needs the operator's attention, kept until it is mended: the selected
// controllers that are lost or not there since the start, a MIDI system that is gone, commands
// that do not reach the network, the COM port, a mute that failed. The main window gathers the
// problems from the parts whenever one of them may have changed and hands them here; the tray
// icon, its tip, the monitor, --status and the windowed fallback read the same state.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace nkmidi {

// The platform's limit of a tray tip: Windows keeps 127 characters, counted as it holds them,
// with every "&" doubled (WithLiteralAmpersands); Qt uses the same.
inline constexpr std::size_t kTipLength = 127;

enum class AttentionKind {
    ControllerWaiting, // a selected controller not there since the start ("waiting")
    ControllerLost,    // a selected controller that was open and went away
    MidiSystemGone,    // the JACK server or the ALSA sequencer
    CommandsNotSent,   // no route, the link down, or the socket not open
    ComPort,           // the COM port lost, missing or refused
    MuteFailed,        // the audio mute of a switch failed
};

struct AttentionProblem {
    AttentionKind Kind;
    // What is wrong, short, e.g. "Pedalboard (Dev 0) waiting", "COM3 lost".
    std::string Text;
    bool operator==(const AttentionProblem&) const = default;
};

class AttentionState {
public:
    enum class Change {
        None,    // the same problems as before
        Raised,  // all was well and now something is wrong
        Changed, // something was wrong before and still is, but not the same
        Mended,  // the last problem was mended
    };

    // The problems found now replace those of before; gives how the state changed.
    Change Update(std::vector<AttentionProblem> problems);

    bool AllWell() const { return problems_.empty(); }
    // Shortest first (then in the order given), so that a tip that cannot hold all shows most.
    const std::vector<AttentionProblem>& Problems() const { return problems_; }
    // The tip: the heading, then one line per problem, shortest first; the problems that do not
    // fit within limit characters (each "&" counting twice) are counted on a last line ("and 2
    // more").
    std::string Tip(std::string_view heading, std::size_t limit = kTipLength) const;

private:
    std::vector<AttentionProblem> problems_;
};

} // namespace nkmidi
