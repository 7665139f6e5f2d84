/*
 * Lets a later start of the program reach the instance that already runs on the same settings
 * file, through a Unix socket named after that file's full path. SocketPath serves both ends:
 * Listen makes the folder, binds the socket and hands it to a listener, while Ask only looks for
 * it and connects. The listener works from nkmsg's socket callbacks and takes each peer through
 * one request line, one answer and a close. That close is how Ask knows the answer is complete.
 */
#include "app/linux/UnixInstanceChannel.h"

#include "base/SystemErrorText.h"
#include "config/linux/FileDescriptor.h"
#include <Messaging.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace nkmidi {

namespace {

constexpr const char* kFolderName = "instances";
// A request is one short line; a peer that sends more is not one of ours.
constexpr std::size_t kRequestLimit = 64;
// Peers served at once; a further one takes the place of the one that came first.
constexpr std::size_t kPeerLimit = 4;

// The settings file as the instance that runs on it names it: its full path with the links
// of its folder resolved, so that a start from another folder or through a link meets it.
std::string FullIniPath(const std::string& iniPath) {
    char resolved[PATH_MAX];
    // realpath fails for a file that does not exist yet. Then the folder alone is resolved and the
    // name is added back: with /a/link pointing to /a/real, "/a/link/x.ini" gives "/a/real/x.ini".
    if (::realpath(iniPath.c_str(), resolved) != nullptr) {
        return resolved;
    }
    const auto slash = iniPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : iniPath.substr(0, slash);
    const std::string name = slash == std::string::npos ? iniPath : iniPath.substr(slash + 1);
    if (::realpath(folder.empty() ? "/" : folder.c_str(), resolved) != nullptr) {
        return std::string(resolved) + "/" + name;
    }
    return iniPath;
}

// The folder, as lstat found it, is trusted only when it is a folder (not a link), belongs to
// the user and nobody else may enter it.
std::string FolderDistrust(const struct stat& status, const std::string& folder, uid_t user) {
    if (!S_ISDIR(status.st_mode)) {
        return folder + " is not a folder";
    }
    if (std::string foreign = ForeignOwnerProblem(status, folder, user); !foreign.empty()) {
        return foreign;
    }
    // 077 covers the permission bits of the group and of others: 0700 leaves 0 and passes, 0750
    // leaves 050 and is refused.
    if ((status.st_mode & 077) != 0) {
        return "others may enter " + folder;
    }
    return {};
}

// The kernel supplies these credentials, so a peer cannot state them itself. A failed query counts
// as a foreign user.
bool PeerIsUser(int fd, uid_t user) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
           credentials.uid == user;
}

std::optional<sockaddr_un> AddressOf(const std::string& path, std::string& problem) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The name must fit with its terminating zero, which the copy below includes. Linux has 108
    // bytes here, so 107 characters pass and 108 are refused.
    if (path.size() >= sizeof address.sun_path) {
        problem = path + " is too long for a socket's name";
        return std::nullopt;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// The monotonic clock keeps deadlines right when the system time is changed. 2 s and 500000000 ns
// give 2500.
long long MillisecondsNow() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Waits for the events on the descriptor until the deadline; false when it passed.
bool AwaitReady(int fd, short events, long long deadline) {
    for (;;) {
        // Recomputed on each round, so a signal that interrupts poll does not lengthen the whole
        // wait.
        const long long left = deadline - MillisecondsNow();
        if (left <= 0) {
            return false;
        }
        pollfd entry{fd, events, 0};
        const int n = ::poll(&entry, 1, static_cast<int>(left));
        // poll also reports errors and hang-ups this way; the caller's next call on the socket
        // finds out which it was.
        if (n > 0) {
            return true;
        }
        if (n < 0 && errno != EINTR) {
            return false;
        }
    }
}

// Takes over the listening descriptor and closes it, with those of its peers, in the destructor.
// requests_ is only a reference, so its object must outlive the listener.
class UnixInstanceListener : public InstanceListener, private nkmsg::SocketHandler {
public:
    // fd listens at path, whose socket has the inode boundInode; only peers of the user are
    // served.
    UnixInstanceListener(int fd, std::string path, ino_t boundInode, uid_t user,
                         InstanceRequests& requests)
        : fd_(fd), path_(std::move(path)), boundInode_(boundInode), user_(user),
          requests_(requests) {
        nkmsg::WatchSocket(fd_, nkmsg::SocketReadable, *this);
    }

    ~UnixInstanceListener() override {
        for (Peer& peer : peers_) {
            Close(peer);
        }
        nkmsg::UnwatchSocket(fd_);
        ::close(fd_);
        // Only our own socket is taken away, never one that a later instance has put there.
        struct stat status {};
        if (::lstat(path_.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) &&
            status.st_ino == boundInode_) {
            ::unlink(path_.c_str());
        }
    }

private:
    // An empty Out means that the request is still being collected in In; a filled one means that
    // the answer is going out, with Sent bytes of it gone. Fd is -1 once the peer is closed and
    // waits for removal.
    struct Peer {
        int Fd = -1;
        std::string In;
        std::string Out;
        std::size_t Sent = 0;
    };

    void OnSocketReady(int descriptor, unsigned events) override {
        if (descriptor == fd_) {
            Accept();
            return;
        }
        for (Peer& peer : peers_) {
            if (peer.Fd == descriptor) {
                Serve(peer, events);
                break;
            }
        }
        // Serve only marks a peer as closed. Erasing it there would pull the element from under
        // the reference that Serve and the loop still hold.
        std::erase_if(peers_, [](const Peer& peer) { return peer.Fd < 0; });
    }

    void Accept() {
        // One callback may stand for several waiting connections, so they are taken until accept4
        // fails.
        for (;;) {
            const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                return; // EAGAIN, or a peer that went away before it was taken
            }
            if (!PeerIsUser(fd, user_)) {
                ::close(fd);
                continue;
            }
            // New peers are appended, so the front one is the oldest. It is closed without its
            // answer, which keeps silent peers from blocking later ones.
            if (peers_.size() >= kPeerLimit) {
                Close(peers_.front());
                peers_.erase(peers_.begin());
            }
            peers_.push_back({fd, {}, {}, 0});
            nkmsg::WatchSocket(fd, nkmsg::SocketReadable, *this);
        }
    }

    // Does at most one recv or one send per call and never waits; whatever is left over is taken
    // up at the next event.
    void Serve(Peer& peer, unsigned events) {
        if (peer.Out.empty() && (events & nkmsg::SocketReadable) != 0) {
            char buffer[kRequestLimit];
            const ssize_t n = ::recv(peer.Fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                return;
            }
            // Zero means that the peer hung up before its request was complete.
            if (n <= 0) {
                Close(peer);
                return;
            }
            // A request may arrive in pieces, so they are joined until a newline shows up. Bytes
            // after that newline are ignored.
            peer.In.append(buffer, static_cast<std::size_t>(n));
            const auto end = peer.In.find('\n');
            if (end == std::string::npos) {
                // 40 bytes and then 24 more without a newline reach 64 and end the connection, so
                // In cannot grow without bound.
                if (peer.In.size() >= kRequestLimit) {
                    Close(peer);
                }
                return;
            }
            const std::optional<InstanceRequest> request =
                ParseInstanceRequest(std::string_view(peer.In).substr(0, end));
            if (!request) {
                Close(peer);
                return;
            }
            if (*request == InstanceRequest::Status) {
                peer.Out = requests_.StatusAnswer();
            } else {
                peer.Out = kComingForwardAnswer;
                requests_.ComeForward();
            }
            // From here only room for sending matters: with Out filled, the reading branch above
            // is no longer entered.
            nkmsg::WatchSocket(peer.Fd, nkmsg::SocketWritable, *this);
            return;
        }
        if (!peer.Out.empty() && (events & nkmsg::SocketWritable) != 0) {
            // MSG_NOSIGNAL turns a peer that has gone away into an error return; otherwise SIGPIPE
            // could end the whole program.
            const ssize_t n = ::send(peer.Fd, peer.Out.data() + peer.Sent,
                                     peer.Out.size() - peer.Sent, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                return;
            }
            if (n > 0) {
                peer.Sent += static_cast<std::size_t>(n);
            }
            // Of a 5000-byte answer, a first send may take 3000; Sent then makes the next one
            // start at the remaining 2000. The close after the last byte ends the reading loop in
            // Ask.
            if (n <= 0 || peer.Sent == peer.Out.size()) {
                Close(peer);
            }
        }
    }

    // The watch ends before the descriptor is closed, because the system may give the same number
    // to a new file at once. Setting -1 makes a second call harmless.
    static void Close(Peer& peer) {
        if (peer.Fd >= 0) {
            nkmsg::UnwatchSocket(peer.Fd);
            ::close(peer.Fd);
            peer.Fd = -1;
        }
    }

    int fd_;
    std::string path_;
    ino_t boundInode_;
    uid_t user_;
    InstanceRequests& requests_;
    std::vector<Peer> peers_;
};

} // namespace

// With make, as Listen calls it, missing folders are created. Without it, as Ask calls it, a
// missing folder gives no path and an empty problem, which means simply that no instance runs.
std::optional<std::string> UnixInstanceChannel::SocketPath(const std::string& iniPath, bool make,
                                                           std::string& problem) const {
    if (make) {
        const std::optional<int> base = OpenInstanceLockFolder(place_, problem);
        if (!base) {
            return std::nullopt;
        }
        ::close(*base);
    }
    const std::string folder = place_.Folder + "/" + kFolderName;
    if (make) {
        ::mkdir(folder.c_str(), 0700);
    }
    // lstat does not follow a link, so FolderDistrust sees the link itself. The check also covers
    // a folder that was there before, which mkdir leaves as it is.
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0) {
        problem = errno != ENOENT ? SystemErrorText(folder, errno)
                  : make          ? SystemErrorText(folder, ENOENT)
                                  : "";
        return std::nullopt;
    }
    problem = FolderDistrust(status, folder, place_.User);
    if (!problem.empty()) {
        return std::nullopt;
    }
    return folder + "/" + InstanceName(FullIniPath(iniPath));
}

std::unique_ptr<InstanceListener> UnixInstanceChannel::Listen(const std::string& iniPath,
                                                              InstanceRequests& requests,
                                                              std::string& problem) {
    const std::optional<std::string> path = SocketPath(iniPath, true, problem);
    if (!path) {
        return nullptr;
    }
    const std::optional<sockaddr_un> address = AddressOf(*path, problem);
    if (!address) {
        return nullptr;
    }
    FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (fd.Get() < 0) {
        problem = SystemErrorText("socket", errno);
        return nullptr;
    }
    // A socket that refuses a connection is the leftover of an instance that was killed.
    FileDescriptor probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    // Only a refusal removes the file. A running instance's socket does not refuse, so it stays
    // and bind below fails with EADDRINUSE.
    if (probe.Get() >= 0 &&
        ::connect(probe.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) !=
            0 &&
        errno == ECONNREFUSED) {
        ::unlink(path->c_str());
    }
    if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        problem = errno == EADDRINUSE ? "another nkMidi answers for " + iniPath
                                      : SystemErrorText(*path, errno);
        return nullptr;
    }
    if (::listen(fd.Get(), 8) != 0) {
        problem = SystemErrorText(*path, errno);
        return nullptr;
    }
    // The inode is noted after bind has made the socket file, so that the listener's destructor
    // can tell its own socket from a later one at the same path.
    struct stat status {};
    const ino_t bound = ::lstat(path->c_str(), &status) == 0 ? status.st_ino : 0;
    return std::make_unique<UnixInstanceListener>(fd.Release(), *path, bound, place_.User,
                                                  requests);
}

InstanceAnswer UnixInstanceChannel::Ask(const std::string& iniPath, InstanceRequest request,
                                        std::chrono::milliseconds timeout) {
    using Outcome = InstanceAnswer::Outcome;
    std::string problem;
    const std::optional<std::string> path = SocketPath(iniPath, false, problem);
    if (!path) {
        // No folder, no instance; a folder that is there but not to be trusted is named.
        return {Outcome::NoInstance, problem};
    }
    const std::optional<sockaddr_un> address = AddressOf(*path, problem);
    if (!address) {
        return {Outcome::NoInstance, problem};
    }
    FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (fd.Get() < 0) {
        return {Outcome::NoInstance, SystemErrorText("socket", errno)};
    }
    // One deadline covers all the waits below: of 2000 ms, a first wait of 500 leaves 1500 for the
    // rest.
    const long long deadline = MillisecondsNow() + timeout.count();
    if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        // No socket file, or one that nobody listens on, is the normal case of no instance and
        // carries no problem text.
        if (errno == ENOENT || errno == ECONNREFUSED) {
            return {Outcome::NoInstance, {}};
        }
        if (errno != EAGAIN && errno != EINPROGRESS) {
            return {Outcome::NoInstance, SystemErrorText(*path, errno)};
        }
        // The instance's queue of peers is full: it is there, but busy.
        if (!AwaitReady(fd.Get(), POLLOUT, deadline)) {
            return {Outcome::NoAnswer, "it is busy"};
        }
    }
    // The user is checked before anything is sent, so another user's process gets no request and
    // its answer is not taken for the instance's.
    if (!PeerIsUser(fd.Get(), place_.User)) {
        return {Outcome::NoInstance, *path + " is held by another user"};
    }
    const std::string_view text = InstanceRequestText(request);
    if (::send(fd.Get(), text.data(), text.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(text.size())) {
        return {Outcome::NoAnswer, SystemErrorText(*path, errno)};
    }
    std::string answer;
    // The answer has no length or end mark: pieces of up to 4096 bytes are joined until recv
    // returns 0 at the listener's close.
    for (;;) {
        char buffer[4096];
        const ssize_t n = ::recv(fd.Get(), buffer, sizeof buffer, 0);
        if (n > 0) {
            answer.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0) {
            break;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN || !AwaitReady(fd.Get(), POLLIN, deadline)) {
            return {Outcome::NoAnswer,
                    errno == EAGAIN ? "no answer within " + std::to_string(timeout.count()) + " ms"
                                    : SystemErrorText(*path, errno)};
        }
    }
    // This happens, for example, when the listener does not know the request or drops this peer to
    // make room for a newer one.
    if (answer.empty()) {
        return {Outcome::NoAnswer, "it ended the connection without an answer"};
    }
    return {Outcome::Answered, answer};
}

} // namespace nkmidi
