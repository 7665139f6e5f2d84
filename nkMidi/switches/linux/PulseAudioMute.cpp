/*
 * Carries out volume and mute commands on a worker thread that talks to the sound server through
 * PulseAudio's threaded main loop. Execute only queues; RunCommands takes one command at a time
 * and hands it to Connection::Run, which connects if needed, reads the default sink and writes its
 * new state. Library callbacks run on the main loop's thread and wake the worker by signalling the
 * loop. Two locks are kept apart: mutex_ for the queue and the stop flag, the main loop's lock for
 * the connection.
 */
#include "switches/linux/PulseAudioMute.h"

#include <pulse/pulseaudio.h>

#include <optional>
#include <string>
#include <system_error>

namespace nkmidi {

namespace {

// Integer division: PA_VOLUME_NORM is 65536, so a step is 1310.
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
        // The loudest channel picks the limit. From 65000 a step would give 66310 and is cut to
        // 65536; from 70000, already above normal, the limit is PA_VOLUME_MAX and the step gives
        // 71310.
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
    bool deadlineReached = false; // the command under way has used up its time
    bool abandoned = false;       // the owner is going away: no wait goes on

    // Every wait loop tests this, since a signal only wakes the waiter and does not say why.
    bool Expired() const { return deadlineReached || abandoned; }

    Connection() {
        loop = pa_threaded_mainloop_new();
        if (loop && pa_threaded_mainloop_start(loop) < 0) {
            // A null loop marks the connection as unusable; the constructor of PulseAudioMute then
            // starts no worker, so the other methods may rely on a loop.
            pa_threaded_mainloop_free(loop);
            loop = nullptr;
        }
    }

    ~Connection() {
        if (!loop) {
            return;
        }
        // The context must be dropped under the lock while the loop still runs, but the lock has
        // to be released before the stop, which joins the loop's thread and would deadlock
        // otherwise.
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
        connection->deadlineReached = true;
        connection->Signal();
    }

    void DropContext() {
        if (context) {
            // The callback goes first, because disconnecting changes the state and would call it
            // again.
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
        // A context that failed or was terminated cannot be connected again, so a new one replaces
        // it.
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
        // The wait releases the loop's lock while it sleeps, which lets the callbacks run, and
        // takes it again before returning. The loop ends on READY, on a failed or terminated
        // context, on the deadline or on Abandon.
        while (!Expired() && PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) && !Connected()) {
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
        // The library returns no operation when a request could not be issued, for instance on a
        // context that is not ready.
        if (!operation) {
            return false;
        }
        while (!Expired() && Connected() &&
               pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
            pa_threaded_mainloop_wait(loop);
        }
        const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
        if (!done) {
            // Cancelling keeps the callback from running later. That matters because its Reply
            // lives on the stack of the caller, which returns right after this.
            pa_operation_cancel(operation);
        }
        pa_operation_unref(operation);
        return done;
    }

    // Where a callback leaves its answer. It lives in the calling method's frame, so it is valid
    // only until Finish returns.
    struct Reply {
        Connection* connection;
        std::optional<SinkState> sink;
        bool success = false;
    };

    static void OnSinkInfo(pa_context*, const pa_sink_info* info, int endOfList, void* data) {
        auto* reply = static_cast<Reply*>(data);
        // The callback comes once for the sink and once more to end the list, or with a negative
        // endOfList on an error, when info is not to be read. The name is copied because info is
        // valid only during the call.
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
        // Finish tells only that an answer came; the server's verdict is in reply.success, so both
        // are needed.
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
        // The sink is addressed by the name just read, not by the default alias, so a change of
        // default in between cannot put one sink's volume on another.
        const bool stepped = SetVolume(*sink, SteppedVolume(sink->volume, command));
        // SetMute stands before stepped so that the mute is cleared even when the volume step
        // failed.
        return SetMute(*sink, false) && stepped;
    }

    // One command within the time limit, the connection's wait included: the deadline is a
    // timer of the main loop itself, so it needs no context.
    bool Run(AudioCommand command) {
        pa_threaded_mainloop_lock(loop);
        // Reset for each command, as the previous one may have run out of time. The abandoned flag
        // is never reset.
        deadlineReached = false;
        timeval deadlineTime{};
        pa_gettimeofday(&deadlineTime);
        pa_timeval_add(&deadlineTime,
                       std::chrono::duration_cast<std::chrono::microseconds>(kTimeLimit).count());
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
        pa_time_event* deadline = api->time_new(api, &deadlineTime, OnDeadline, this);
        const bool applied = !abandoned && Apply(command);
        if (deadline) {
            // Freed while the lock is still held, so that a late timer cannot mark the next
            // command as expired.
            api->time_free(deadline);
        }
        pa_threaded_mainloop_unlock(loop);
        return applied;
    }

    // Ends the wait under way, and every later one at once.
    void Abandon() {
        pa_threaded_mainloop_lock(loop);
        abandoned = true;
        Signal();
        pa_threaded_mainloop_unlock(loop);
    }
};

PulseAudioMute::PulseAudioMute(Completion completion)
    : completion_(std::move(completion)), connection_(std::make_unique<Connection>()) {
    if (!connection_->loop) {
        return;
    }
    try {
        worker_ = std::thread(&PulseAudioMute::RunCommands, this);
    } catch (const std::system_error&) {
        // Without its thread the mute does nothing; Execute says so.
    }
}

PulseAudioMute::~PulseAudioMute() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // The worker may be asleep in either of two places: the notify ends its wait for a command,
    // Abandon its wait for the server. stopping_ is set before both, so it takes no further
    // command, and the join comes before the connection is destroyed.
    queued_.notify_one();
    if (connection_->loop) {
        connection_->Abandon();
    }
    if (worker_.joinable()) {
        worker_.join();
    }
}

bool PulseAudioMute::Execute(AudioCommand command) {
    {
        const std::lock_guard lock(mutex_);
        // A worker that was never started is not joinable, so commands are refused rather than
        // queued for nobody.
        if (!worker_.joinable() || queue_.size() >= kQueueLimit) {
            return false;
        }
        queue_.push_back(command);
    }
    queued_.notify_one();
    return true;
}

void PulseAudioMute::RunCommands() {
    for (;;) {
        AudioCommand command;
        {
            std::unique_lock lock(mutex_);
            queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) {
                return;
            }
            command = queue_.front();
            queue_.pop_front();
        }
        // Runs outside the lock, so Execute can queue meanwhile; the completion may call Execute
        // too.
        const bool applied = connection_->Run(command);
        if (completion_) {
            completion_(command, applied);
        }
    }
}

} // namespace nkmidi
