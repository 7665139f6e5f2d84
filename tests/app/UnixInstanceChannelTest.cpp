// The channel between starts of the program on Linux, in one process: a listener on a thread of
// its own that runs the messaging loop, as the main window's thread does, and the asking start
// on the test's thread. It answers both requests, is found only for its own settings file,
// replaces the socket a killed instance left, and trusts no folder that others may enter and no
// peer of another user.
#include <gtest/gtest.h>

#include <Messaging.h>

#include <atomic>
#include <future>
#include <linux/securebits.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "TempFolder.h"
#include "app/linux/UnixInstanceChannel.h"

namespace nkmidi {
namespace {

using Outcome = InstanceAnswer::Outcome;
using namespace std::chrono_literals;

class CountingRequests : public InstanceRequests {
public:
    std::string StatusAnswer() override {
        ++statusAsked;
        return "well\nAll well.\n";
    }
    void ComeForward() override { ++cameForward; }
    std::atomic<int> statusAsked{0};
    std::atomic<int> cameForward{0};
};

// Ends the loop of the thread that made it.
class Quitter : public nkmsg::MessageHandler {
public:
    nkmsg::LResult HandleMessage(NkWindow*, unsigned, nkmsg::WParam, nkmsg::LParam) override {
        nkmsg::Quit(0);
        return 0;
    }
};

// A running instance: the listener lives on a thread of its own for the test's life.
class ListeningThread {
public:
    ListeningThread(UnixInstanceChannel& channel, const std::string& iniPath,
                    InstanceRequests& requests) {
        std::promise<std::string> started;
        auto problem = started.get_future();
        thread_ = std::thread([&, iniPath] {
            target_ = nkmsg::CreateTarget(quitter_);
            std::string why;
            auto listener = channel.Listen(iniPath, requests, why);
            listening_ = listener != nullptr;
            started.set_value(why);
            if (listener) {
                nkmsg::Run();
            }
            listener.reset();
            nkmsg::DestroyTarget(target_);
        });
        problem_ = problem.get();
    }
    ~ListeningThread() {
        if (listening_) {
            nkmsg::PostMessage(target_, 1, 0, 0);
        }
        thread_.join();
    }
    bool Listening() const { return listening_; }
    const std::string& Problem() const { return problem_; }

private:
    Quitter quitter_;
    NkWindow* target_ = nullptr;
    bool listening_ = false;
    std::string problem_;
    std::thread thread_;
};

class UnixInstanceChannelTest : public ::testing::Test {
protected:
    std::string Ini(const char* name = "nkMidi.ini") const { return folder.File(name); }
    std::string Instances() const { return folder.File("lock/instances"); }

    test::TempFolder folder;
    UnixInstanceChannel channel{InstanceLockPlace{::getuid(), folder.File("lock")}};
    CountingRequests requests;
};

TEST_F(UnixInstanceChannelTest, TheInstanceOfTheSettingsFileAnswersBothRequests) {
    ListeningThread instance(channel, Ini(), requests);
    ASSERT_TRUE(instance.Listening()) << instance.Problem();
    struct stat status {};
    ASSERT_EQ(::stat(Instances().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    const InstanceAnswer state = channel.Ask(Ini(), InstanceRequest::Status, 2s);
    EXPECT_EQ(state.Result, Outcome::Answered) << state.Text;
    EXPECT_EQ(state.Text, "well\nAll well.\n");
    // The same file named another way is the same instance.
    const InstanceAnswer forward =
        channel.Ask(folder.File("./lock/../nkMidi.ini"), InstanceRequest::ComeForward, 2s);
    EXPECT_EQ(forward.Result, Outcome::Answered) << forward.Text;
    EXPECT_EQ(forward.Text, kComingForwardAnswer);
    EXPECT_EQ(requests.statusAsked, 1);
    EXPECT_EQ(requests.cameForward, 1);

    // Another settings file has no instance; a second one for the same file does not listen.
    EXPECT_EQ(channel.Ask(Ini("two.ini"), InstanceRequest::Status, 2s).Result, Outcome::NoInstance);
    CountingRequests others;
    ListeningThread second(channel, Ini(), others);
    EXPECT_FALSE(second.Listening());
    EXPECT_EQ(second.Problem(), "another nkMidi answers for " + Ini());
}

TEST_F(UnixInstanceChannelTest, TheSocketOfAKilledInstanceIsNoInstanceAndIsReplaced) {
    EXPECT_EQ(channel.Ask(Ini(), InstanceRequest::Status, 2s).Text, "");
    std::string problem;
    const std::optional<std::string> path = channel.SocketPath(Ini(), true, problem);
    ASSERT_TRUE(path) << problem;
    // What a killed instance leaves: a bound socket that nobody listens on any more.
    const int left = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path->c_str());
    ASSERT_EQ(::bind(left, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(left);
    EXPECT_EQ(channel.Ask(Ini(), InstanceRequest::Status, 2s).Result, Outcome::NoInstance);

    {
        ListeningThread instance(channel, Ini(), requests);
        ASSERT_TRUE(instance.Listening()) << instance.Problem();
        EXPECT_EQ(channel.Ask(Ini(), InstanceRequest::Status, 2s).Result, Outcome::Answered);
    }
    // The instance takes its socket with it.
    EXPECT_FALSE(std::filesystem::exists(*path));
}

TEST_F(UnixInstanceChannelTest, AFolderThatOthersMayEnterIsNotTrusted) {
    {
        ListeningThread instance(channel, Ini(), requests);
        ASSERT_TRUE(instance.Listening()) << instance.Problem();
        ASSERT_EQ(::chmod(Instances().c_str(), 0750), 0);
        const InstanceAnswer answer = channel.Ask(Ini(), InstanceRequest::Status, 2s);
        EXPECT_EQ(answer.Result, Outcome::NoInstance);
        EXPECT_EQ(answer.Text, "others may enter " + Instances());
        EXPECT_EQ(requests.statusAsked, 0);
    }
    ListeningThread refused(channel, Ini(), requests);
    EXPECT_FALSE(refused.Listening());
    EXPECT_EQ(refused.Problem(), "others may enter " + Instances());
}

// A peer whose user is another gets no answer. The test runs it as root with the rights to pass
// the folder kept, so that only the check of the peer's user stands in its way.
TEST_F(UnixInstanceChannelTest, APeerOfAnotherUserGetsNoAnswer) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to connect as another user";
    }
    ListeningThread instance(channel, Ini(), requests);
    ASSERT_TRUE(instance.Listening()) << instance.Problem();
    std::string problem;
    const std::string path = *channel.SocketPath(Ini(), false, problem);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::prctl(PR_SET_SECUREBITS, SECBIT_NO_SETUID_FIXUP) != 0 || ::seteuid(65534) != 0) {
            ::_exit(2);
        }
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::_exit(3);
        }
        ::send(fd, "status\n", 7, MSG_NOSIGNAL);
        char buffer[64];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        ::_exit(n <= 0 ? 0 : 4); // closed, or reset with the request unread
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no other user, 3: no connection, 4: an answer";
    EXPECT_EQ(requests.statusAsked, 0);
    EXPECT_EQ(channel.Ask(Ini(), InstanceRequest::Status, 2s).Result, Outcome::Answered);
}

} // namespace
} // namespace nkmidi
