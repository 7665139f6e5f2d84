#include "switches/linux/PulseAudioMute.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <optional>
#include <string>

namespace nkmidi {

namespace {

constexpr pa_volume_t kVolumeStep = PA_VOLUME_NORM / 50;
constexpr const char* kDefaultSink = "@DEFAULT_SINK@";

struct SinkState {
    std::string name;
    pa_cvolume volume{};
    bool muted = false;
};

pa_cvolume SteppedVolume(pa_cvolume volume, AudioCommand command) {
    if (command == AudioCommand::VolumeDown) {
        pa_cvolume_dec(&volume, kVolumeStep);
    } else {
        const pa_volume_t limit =
            pa_cvolume_max(&volume) <= PA_VOLUME_NORM ? PA_VOLUME_NORM : PA_VOLUME_MAX;
        pa_cvolume_inc_clamp(&volume, kVolumeStep, limit);
    }
    return volume;
}

} // namespace

// The threaded main loop of the client library, its context and one command's wait. Every
// member is used with the main loop's lock held.
struct PulseAudioMute::Connection {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    bool timedOut = false;

    Connection() {
        loop = pa_threaded_mainloop_new();
        if (loop && pa_threaded_mainloop_start(loop) < 0) {
            pa_threaded_mainloop_free(loop);
            loop = nullptr;
        }
    }

    ~Connection() {
        if (!loop) {
            return;
        }
        pa_threaded_mainloop_lock(loop);
        DropContext();
        pa_threaded_mainloop_unlock(loop);
        pa_threaded_mainloop_stop(loop);
        pa_threaded_mainloop_free(loop);
    }

    void Signal() { pa_threaded_mainloop_signal(loop, 0); }

    static void OnContextState(pa_context*, void* self) {
        static_cast<Connection*>(self)->Signal();
    }

    static void OnDeadline(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
        auto* connection = static_cast<Connection*>(self);
        connection->timedOut = true;
        connection->Signal();
    }

    void DropContext() {
        if (context) {
            pa_context_set_state_callback(context, nullptr, nullptr);
            pa_context_disconnect(context);
            pa_context_unref(context);
            context = nullptr;
        }
    }

    bool Connected() const { return context && pa_context_get_state(context) == PA_CONTEXT_READY; }

    bool Connect() {
        if (Connected()) {
            return true;
        }
        DropContext();
        context = pa_context_new(pa_threaded_mainloop_get_api(loop), "nkMidi");
        if (!context) {
            return false;
        }
        pa_context_set_state_callback(context, OnContextState, this);
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            DropContext();
            return false;
        }
        while (!timedOut && PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) && !Connected()) {
            pa_threaded_mainloop_wait(loop);
        }
        if (!Connected()) {
            DropContext();
            return false;
        }
        return true;
    }

    // Waits for the operation; false when it did not end in time or the connection broke.
    bool Finish(pa_operation* operation) {
        if (!operation) {
            return false;
        }
        while (!timedOut && Connected() &&
               pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
            pa_threaded_mainloop_wait(loop);
        }
        const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
        if (!done) {
            pa_operation_cancel(operation);
        }
        pa_operation_unref(operation);
        return done;
    }

    struct Reply {
        Connection* connection;
        std::optional<SinkState> sink;
        bool success = false;
    };

    static void OnSinkInfo(pa_context*, const pa_sink_info* info, int endOfList, void* data) {
        auto* reply = static_cast<Reply*>(data);
        if (endOfList == 0 && info && !reply->sink) {
            reply->sink = SinkState{info->name, info->volume, info->mute != 0};
        }
        reply->connection->Signal();
    }

    static void OnSuccess(pa_context*, int success, void* data) {
        auto* reply = static_cast<Reply*>(data);
        reply->success = success != 0;
        reply->connection->Signal();
    }

    std::optional<SinkState> ReadDefaultSink() {
        Reply reply{this, std::nullopt, false};
        if (!Finish(pa_context_get_sink_info_by_name(context, kDefaultSink, OnSinkInfo, &reply))) {
            return std::nullopt;
        }
        return reply.sink;
    }

    bool SetVolume(const SinkState& sink, const pa_cvolume& volume) {
        Reply reply{this, std::nullopt, false};
        return Finish(pa_context_set_sink_volume_by_name(context, sink.name.c_str(), &volume,
                                                         OnSuccess, &reply)) &&
               reply.success;
    }

    bool SetMute(const SinkState& sink, bool muted) {
        Reply reply{this, std::nullopt, false};
        return Finish(pa_context_set_sink_mute_by_name(context, sink.name.c_str(), muted ? 1 : 0,
                                                       OnSuccess, &reply)) &&
               reply.success;
    }

    bool Apply(AudioCommand command) {
        if (!Connect()) {
            return false;
        }
        const auto sink = ReadDefaultSink();
        if (!sink) {
            return false;
        }
        if (command == AudioCommand::VolumeMute) {
            return SetMute(*sink, !sink->muted);
        }
        const bool stepped = SetVolume(*sink, SteppedVolume(sink->volume, command));
        return SetMute(*sink, false) && stepped;
    }
};

PulseAudioMute::PulseAudioMute() : connection_(std::make_unique<Connection>()) {}

PulseAudioMute::~PulseAudioMute() = default;

bool PulseAudioMute::Execute(AudioCommand command) {
    Connection& connection = *connection_;
    if (!connection.loop) {
        return false;
    }
    pa_threaded_mainloop_lock(connection.loop);
    connection.timedOut = false;
    const pa_usec_t limit =
        std::chrono::duration_cast<std::chrono::microseconds>(kTimeLimit).count();
    pa_time_event* deadline = nullptr;
    const bool applied = [&] {
        // The deadline needs a context, so the connection's own wait is bounded by the
        // library's connect time-out; the commands after it by the deadline.
        if (!connection.Connect()) {
            return false;
        }
        deadline = pa_context_rttime_new(connection.context, pa_rtclock_now() + limit,
                                         Connection::OnDeadline, &connection);
        return connection.Apply(command);
    }();
    if (deadline) {
        pa_threaded_mainloop_get_api(connection.loop)->time_free(deadline);
    }
    pa_threaded_mainloop_unlock(connection.loop);
    return applied;
}

} // namespace nkmidi
