// nkmidi-virtual-controller: a JACK client with one MIDI output port that plays a short phrase
// once something is connected to it: a few notes, a control sweep, a program change, and MIDI
// clock ticks throughout, which the bridge must leave out. For demos and checks without a real
// controller.
//
//   nkmidi-virtual-controller [--name CLIENT] [--no-wait]
//
// The server is the one of JACK_DEFAULT_SERVER (or the default one); none is started.
#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

struct TimedMessage {
    double Seconds; // from the start of the phrase
    unsigned char Bytes[3];
    unsigned char Size;
};

std::vector<TimedMessage> Phrase() {
    std::vector<TimedMessage> phrase;
    double t = 0.0;
    // C major arpeggio on channel 1: NOTE ON, then NOTE ON with velocity 0 as the NOTE OFF.
    for (unsigned char key : {60, 64, 67, 72}) {
        phrase.push_back({t, {0x90, key, 100}, 3});
        phrase.push_back({t + 0.15, {0x90, key, 0}, 3});
        t += 0.2;
    }
    // A control sweep of the modulation wheel, CC 1 from 0 to 127 in steps of 16 and the top.
    for (int value = 0; value <= 127; value += 16) {
        phrase.push_back({t, {0xB0, 1, static_cast<unsigned char>(value)}, 3});
        t += 0.05;
    }
    phrase.push_back({t, {0xB0, 1, 127}, 3});
    t += 0.1;
    phrase.push_back({t, {0xC0, 5, 0}, 2});
    t += 0.1;
    phrase.push_back({t, {0x80, 48, 64}, 3}); // a real NOTE OFF, which the filter lets through
    const double end = t + 0.1;
    // MIDI clock, 24 ticks per quarter note at 120 beats per minute, over the whole phrase.
    for (double tick = 0.0; tick < end; tick += 0.5 / 24) {
        phrase.push_back({tick, {0xF8, 0, 0}, 1});
    }
    std::stable_sort(phrase.begin(), phrase.end(),
                     [](const auto& a, const auto& b) { return a.Seconds < b.Seconds; });
    return phrase;
}

struct Player {
    jack_client_t* Client = nullptr;
    jack_port_t* Port = nullptr;
    std::vector<TimedMessage> Messages;
    std::atomic<bool> Playing{false};
    std::atomic<std::size_t> Next{0};
    jack_nframes_t StartFrame = 0; // written before Playing is set
};

// The process thread writes the messages whose time has come; it neither waits nor allocates.
int Process(jack_nframes_t frames, void* context) {
    auto& player = *static_cast<Player*>(context);
    void* buffer = jack_port_get_buffer(player.Port, frames);
    jack_midi_clear_buffer(buffer);
    if (!player.Playing.load(std::memory_order_acquire)) {
        return 0;
    }
    const jack_nframes_t cycleStart = jack_last_frame_time(player.Client);
    const double rate = jack_get_sample_rate(player.Client);
    std::size_t next = player.Next.load(std::memory_order_relaxed);
    while (next < player.Messages.size()) {
        const TimedMessage& message = player.Messages[next];
        const auto due = player.StartFrame + static_cast<jack_nframes_t>(message.Seconds * rate);
        if (static_cast<std::int32_t>(due - (cycleStart + frames)) >= 0) {
            break;
        }
        const auto offset = static_cast<std::int32_t>(due - cycleStart);
        const jack_nframes_t at = offset < 0 ? 0 : static_cast<jack_nframes_t>(offset);
        if (jack_midi_event_write(buffer, at, message.Bytes, message.Size) != 0) {
            break; // the buffer is full: the rest goes out in the next cycle
        }
        ++next;
    }
    player.Next.store(next, std::memory_order_release);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string name = "nkVirtualController";
    bool wait = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--name") == 0 && i + 1 < argc) {
            name = argv[++i];
        } else if (std::strcmp(argv[i], "--no-wait") == 0) {
            wait = false;
        } else {
            std::fprintf(stderr, "usage: %s [--name CLIENT] [--no-wait]\n", argv[0]);
            return 2;
        }
    }
    Player player;
    player.Messages = Phrase();
    jack_status_t status{};
    player.Client = jack_client_open(name.c_str(), JackNoStartServer, &status);
    if (player.Client == nullptr) {
        std::fprintf(stderr, "nkmidi-virtual-controller: no JACK server (status 0x%x)\n",
                     static_cast<unsigned>(status));
        return 1;
    }
    player.Port =
        jack_port_register(player.Client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback(player.Client, Process, &player);
    if (player.Port == nullptr || jack_activate(player.Client) != 0) {
        std::fprintf(stderr, "nkmidi-virtual-controller: cannot register or activate\n");
        jack_client_close(player.Client);
        return 1;
    }
    std::printf("%s ready\n", jack_port_name(player.Port));
    std::fflush(stdout);
    using namespace std::chrono_literals;
    while (wait && jack_port_connected(player.Port) == 0) {
        std::this_thread::sleep_for(50ms);
    }
    // A short lead so that the first messages fall into whole cycles.
    player.StartFrame = jack_frame_time(player.Client) +
                        static_cast<jack_nframes_t>(jack_get_sample_rate(player.Client) / 10);
    player.Playing.store(true, std::memory_order_release);
    while (player.Next.load(std::memory_order_acquire) < player.Messages.size()) {
        std::this_thread::sleep_for(20ms);
    }
    std::this_thread::sleep_for(200ms); // the last cycle reaches its readers
    std::printf("played %zu messages\n", player.Messages.size());
    jack_deactivate(player.Client);
    jack_client_close(player.Client);
    return 0;
}
