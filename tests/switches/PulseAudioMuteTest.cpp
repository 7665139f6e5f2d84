// The audio commands on a real PulseAudio daemon with a null sink, private to the test: its
// own runtime folder, started here and stopped by its process id.
#include "switches/linux/PulseAudioMute.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

class PulseAudioDaemon : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        runtime = fs::temp_directory_path() / ("nkmidi-pulse-" + std::to_string(::getpid()));
        fs::create_directories(runtime);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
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
    static void TearDownTestSuite() {
        if (daemon > 0) {
            ::kill(daemon, SIGTERM);
            ::waitpid(daemon, nullptr, 0);
        }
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
    PulseAudioMute mute;
    const std::string before = Volume();
    // A press of a line marked "Mute audio".
    EXPECT_TRUE(mute.Execute(AudioCommand::VolumeDown));
    EXPECT_EQ(Volume(), "48%");
    EXPECT_TRUE(mute.Execute(AudioCommand::VolumeUp));
    EXPECT_TRUE(mute.Execute(AudioCommand::VolumeMute));
    EXPECT_EQ(Mute(), "Mute: yes\n");
    EXPECT_EQ(Volume(), before);
    // Its release.
    EXPECT_TRUE(mute.Execute(AudioCommand::VolumeDown));
    EXPECT_TRUE(mute.Execute(AudioCommand::VolumeUp));
    EXPECT_EQ(Mute(), "Mute: no\n");
    EXPECT_EQ(Volume(), before);
}

TEST_F(PulseAudioDaemon, StepsStopAtTheEndsOfTheRange) {
    PulseAudioMute mute;
    Shell("pactl set-sink-volume @DEFAULT_SINK@ 100%");
    EXPECT_TRUE(mute.Execute(AudioCommand::VolumeUp));
    EXPECT_EQ(Volume(), "100%");
    Shell("pactl set-sink-volume @DEFAULT_SINK@ 1%");
    EXPECT_TRUE(mute.Execute(AudioCommand::VolumeDown));
    EXPECT_EQ(Volume(), "0%");
    // A muted sink is unmuted by a step, and the mute toggles.
    Shell("pactl set-sink-mute @DEFAULT_SINK@ 1");
    EXPECT_TRUE(mute.Execute(AudioCommand::VolumeUp));
    EXPECT_EQ(Mute(), "Mute: no\n");
    EXPECT_TRUE(mute.Execute(AudioCommand::VolumeMute));
    EXPECT_TRUE(mute.Execute(AudioCommand::VolumeMute));
    EXPECT_EQ(Mute(), "Mute: no\n");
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
        PulseAudioMute mute;
        EXPECT_FALSE(mute.Execute(AudioCommand::VolumeMute));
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
