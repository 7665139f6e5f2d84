// The audio commands on a real PulseAudio daemon with a null sink, private to the test: its
// own runtime folder, started here and stopped by its process id.
#include "switches/linux/PulseAudioMute.h"

#include <gtest/gtest.h>

#include <array>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace nkmidi {
namespace {

namespace fs = std::filesystem;

std::string Shell(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        std::array<char, 256> buffer{};
        while (std::fgets(buffer.data(), buffer.size(), pipe)) {
            output += buffer.data();
        }
        ::pclose(pipe);
    }
    return output;
}

// The mute with the results of its commands, which arrive from its own thread.
class RecordedMute {
public:
    RecordedMute()
        : mute_([this](AudioCommand, bool applied) {
              const std::lock_guard lock(mutex_);
              results_.push_back(applied);
              arrived_.notify_all();
          }) {}

    PulseAudioMute& Mute() { return mute_; }

    // The next command's result; nothing when none came within 10 s (a bound for a test that
    // went wrong, far above the mute's own 2-second limit).
    std::optional<bool> NextResult() {
        std::unique_lock lock(mutex_);
        if (!arrived_.wait_for(lock, std::chrono::seconds(10),
                               [this] { return !results_.empty(); })) {
            return std::nullopt;
        }
        const bool applied = results_.front();
        results_.pop_front();
        return applied;
    }

    std::size_t ResultsSoFar() {
        const std::lock_guard lock(mutex_);
        return results_.size();
    }

    // Queues the command and waits for its result.
    bool Apply(AudioCommand command) {
        return mute_.Execute(command) && NextResult().value_or(false);
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<bool> results_;
    PulseAudioMute mute_; // last: its thread reports into the members above
};

class PulseAudioDaemon : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        runtime = fs::temp_directory_path() / ("nkmidi-pulse-" + std::to_string(::getpid()));
        fs::create_directories(runtime);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        StartDaemon();
    }
    // Starts the daemon in the suite's runtime folder and waits until it answers.
    static void StartDaemon() {
        const char* argv[] = {"pulseaudio",
                              "--daemonize=no",
                              "--exit-idle-time=-1",
                              "-n",
                              "--load=module-null-sink sink_name=nk",
                              "--load=module-native-protocol-unix",
                              "--log-target=stderr",
                              "--log-level=0",
                              nullptr};
        if (::posix_spawnp(&daemon, "pulseaudio", nullptr, nullptr, const_cast<char* const*>(argv),
                           environ) != 0) {
            daemon = 0;
            return;
        }
        // Wait until the daemon answers (a start-up, not a timing check).
        for (int i = 0; i < 200 && Shell("pactl get-sink-mute @DEFAULT_SINK@").empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    static void StopDaemon() {
        if (daemon > 0) {
            ::kill(daemon, SIGTERM);
            ::waitpid(daemon, nullptr, 0);
        }
        daemon = 0;
    }
    static void TearDownTestSuite() {
        StopDaemon();
        fs::remove_all(runtime);
    }

    void SetUp() override {
        if (daemon <= 0) {
            GTEST_SKIP() << "pulseaudio is not installed";
        }
        ASSERT_FALSE(Mute().empty()) << "the test's pulseaudio daemon does not answer";
        Shell("pactl set-sink-volume @DEFAULT_SINK@ 50%");
        Shell("pactl set-sink-mute @DEFAULT_SINK@ 0");
    }

    static std::string Mute() { return Shell("pactl get-sink-mute @DEFAULT_SINK@"); }
    static std::string Volume() {
        const std::string text = Shell("pactl get-sink-volume @DEFAULT_SINK@");
        const auto percent = text.find('%');
        const auto start = text.rfind(' ', percent);
        return percent == std::string::npos ? text : text.substr(start + 1, percent - start);
    }

    static inline fs::path runtime;
    static inline pid_t daemon = 0;
};

TEST_F(PulseAudioDaemon, PressMutesAndReleaseUnmutesWithTheVolumeBackWhereItWas) {
    RecordedMute mute;
    const std::string before = Volume();
    // A press of a line marked "Mute audio".
    EXPECT_TRUE(mute.Apply(AudioCommand::VolumeDown));
    EXPECT_EQ(Volume(), "48%");
    EXPECT_TRUE(mute.Apply(AudioCommand::VolumeUp));
    EXPECT_TRUE(mute.Apply(AudioCommand::VolumeMute));
    EXPECT_EQ(Mute(), "Mute: yes\n");
    EXPECT_EQ(Volume(), before);
    // Its release.
    EXPECT_TRUE(mute.Apply(AudioCommand::VolumeDown));
    EXPECT_TRUE(mute.Apply(AudioCommand::VolumeUp));
    EXPECT_EQ(Mute(), "Mute: no\n");
    EXPECT_EQ(Volume(), before);
}

TEST_F(PulseAudioDaemon, StepsStopAtTheEndsOfTheRange) {
    RecordedMute mute;
    Shell("pactl set-sink-volume @DEFAULT_SINK@ 100%");
    EXPECT_TRUE(mute.Apply(AudioCommand::VolumeUp));
    EXPECT_EQ(Volume(), "100%");
    Shell("pactl set-sink-volume @DEFAULT_SINK@ 1%");
    EXPECT_TRUE(mute.Apply(AudioCommand::VolumeDown));
    EXPECT_EQ(Volume(), "0%");
    // A muted sink is unmuted by a step, and the mute toggles.
    Shell("pactl set-sink-mute @DEFAULT_SINK@ 1");
    EXPECT_TRUE(mute.Apply(AudioCommand::VolumeUp));
    EXPECT_EQ(Mute(), "Mute: no\n");
    EXPECT_TRUE(mute.Apply(AudioCommand::VolumeMute));
    EXPECT_TRUE(mute.Apply(AudioCommand::VolumeMute));
    EXPECT_EQ(Mute(), "Mute: no\n");
}

// A sound server that stops answering (SIGSTOP) costs the caller nothing: commands are queued
// and the call returns; each one, the connection's wait included, gives up after the time
// limit; once the server answers again the commands work again.
TEST_F(PulseAudioDaemon, AStalledServerNeverHoldsUpTheCaller) {
    struct Resume {
        ~Resume() { ::kill(daemon, SIGCONT); }
    } resume;
    for (const bool connectedBefore : {false, true}) {
        RecordedMute mute;
        if (connectedBefore) {
            ASSERT_TRUE(mute.Apply(AudioCommand::VolumeDown));
        }
        ASSERT_EQ(::kill(daemon, SIGSTOP), 0);
        EXPECT_TRUE(mute.Mute().Execute(AudioCommand::VolumeMute));
        EXPECT_TRUE(mute.Mute().Execute(AudioCommand::VolumeMute));
        // Nothing can have been done yet: the call did not wait for the server.
        EXPECT_EQ(mute.ResultsSoFar(), 0u);
        EXPECT_EQ(mute.NextResult(), std::optional<bool>(false)) << connectedBefore;
        ASSERT_EQ(::kill(daemon, SIGCONT), 0);
        mute.NextResult(); // the second press, whatever it met
        EXPECT_TRUE(mute.Apply(AudioCommand::VolumeUp)) << connectedBefore;
        EXPECT_EQ(Mute(), "Mute: no\n");
    }
}

// The sound server restarts while the program runs: the command after the restart reaches the
// new server, without restarting the program.
TEST_F(PulseAudioDaemon, AServerThatRestartsIsUsedAgain) {
    RecordedMute mute;
    EXPECT_TRUE(mute.Apply(AudioCommand::VolumeMute));
    EXPECT_EQ(Mute(), "Mute: yes\n");
    StopDaemon();
    EXPECT_FALSE(mute.Apply(AudioCommand::VolumeMute)); // no server now
    StartDaemon();
    ASSERT_GT(daemon, 0);
    ASSERT_EQ(Mute(), "Mute: no\n"); // a new server starts unmuted
    EXPECT_TRUE(mute.Apply(AudioCommand::VolumeMute));
    EXPECT_EQ(Mute(), "Mute: yes\n");
}

// The output goes away while the server runs (the sound card unplugged): the mute fails, and
// works again once an output is back.
TEST_F(PulseAudioDaemon, AGoneOutputFailsTheMuteUntilOneIsBack) {
    RecordedMute mute;
    EXPECT_TRUE(mute.Apply(AudioCommand::VolumeMute));
    Shell("pactl unload-module module-null-sink");
    EXPECT_FALSE(mute.Apply(AudioCommand::VolumeMute));
    EXPECT_FALSE(mute.Apply(AudioCommand::VolumeDown));
    Shell("pactl load-module module-null-sink sink_name=nk");
    EXPECT_TRUE(mute.Apply(AudioCommand::VolumeMute));
}

TEST(PulseAudioMuteTest, NoServerGivesFalse) {
    const fs::path empty =
        fs::temp_directory_path() / ("nkmidi-nopulse-" + std::to_string(::getpid()));
    fs::create_directories(empty);
    const std::string saved = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    const std::string savedServer = std::getenv("PULSE_SERVER") ? std::getenv("PULSE_SERVER") : "";
    ::setenv("XDG_RUNTIME_DIR", empty.c_str(), 1);
    ::setenv("PULSE_SERVER", ("unix:" + (empty / "none").string()).c_str(), 1);
    {
        RecordedMute mute;
        EXPECT_FALSE(mute.Apply(AudioCommand::VolumeMute));
    }
    ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    if (savedServer.empty()) {
        ::unsetenv("PULSE_SERVER");
    } else {
        ::setenv("PULSE_SERVER", savedServer.c_str(), 1);
    }
    fs::remove_all(empty);
}

} // namespace
} // namespace nkmidi
