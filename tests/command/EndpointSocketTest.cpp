// The socket the link library's endpoint would open: held by another program without reuse, where
// the library is then not started, and below 1024 for a user who is not the administrator (a
// child in a network of its own, where the system's default limit holds, with the rights of
// "nobody").
#include "command/LinkProbes.h"
#include "command/NkComLinkLibrary.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sched.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nkmidi {
namespace {

// A UDP socket bound to a free port on every address, without SO_REUSEADDR, as a program that
// keeps the port for itself holds it.
class HeldPort {
public:
    HeldPort() : socket_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        socklen_t size = sizeof local;
        if (socket_ >= 0 &&
            ::bind(socket_, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0 &&
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&local), &size) == 0) {
            port_ = ntohs(local.sin_port);
        }
    }
    ~HeldPort() {
        if (socket_ >= 0) {
            ::close(socket_);
        }
    }
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;
    unsigned Port() const { return port_; }

private:
    int socket_;
    unsigned port_ = 0;
};

// The link library is not started on a socket that will not open, so that its own box, which
// tells only a number, does not show; the reason comes back instead.
TEST(EndpointSocket, TheLinkLibraryIsNotStartedOnAHeldPort) {
    HeldPort held;
    ASSERT_NE(held.Port(), 0u);
    NkComLinkLibrary link;
    EXPECT_EQ(link.Init(nullptr, 1027, "127.255.255.255", held.Port()), "another program holds it");
    link.Close();
}

// The child's exit code: 0 when the probe refused port 80 with the words for a normal user, 2
// when the set-up failed, 1 otherwise.
int ProbeLowPortAsNobody() {
    if (::geteuid() == 0 &&
        (::unshare(CLONE_NEWNET) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
        return 2;
    }
    return ProbeEndpointSocket(80) == "only the administrator may open ports below 1024" ? 0 : 1;
}

TEST(EndpointSocket, APortBelow1024IsRefusedToANormalUser) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::_exit(ProbeLowPortAsNobody());
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2) {
        GTEST_SKIP() << "no network of its own or no unprivileged user here";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace nkmidi
