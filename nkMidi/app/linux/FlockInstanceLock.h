// The single-instance lock on Linux: an exclusive flock on a file in one fixed folder per user,
// /tmp/nkMidi-<uid>, found from the user id alone. Neither the environment nor what exists at
// start chooses it: a start from a terminal, one from the desktop's autostart and one from before
// the login (when /run/user/<uid> is not there yet, or is made later) all meet at the same lock.
// The folder is the user's alone (made with mode 0700, and checked to be a folder of the user that
// nobody else may write in), so no other user can place a file or a link where the lock is taken
// or hold the lock for the user; another user can at most keep the folder from being made, which
// start-up tells. While the lock is held, the folder carries a shared flock too, which the
// cleaners of the temporary folder (systemd-tmpfiles) take as "in use", so they leave it however
// long the program runs. The kernel drops both when the process ends, however it ends.
#pragma once

#include "app/PlatformServices.h"

#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace nkmidi {

// The folder in which a user's lock is taken.
struct InstanceLockPlace {
    uid_t User = 0;
    std::string Folder;
};

// The place of the user running the program: /tmp/nkMidi-<uid>. Everything the program keeps
// per user and per computer while it runs belongs in this folder.
InstanceLockPlace UserInstanceLockPlace();

// Opens the place's folder itself (never a link in its place), making it when it is missing, and
// accepts it only when it belongs to the user and nobody else may add to it. A link or a file of
// the user's own at its name is a leftover and is replaced once by the folder. Gives the open
// folder, or nothing with the reason in problem.
std::optional<int> OpenInstanceLockFolder(const InstanceLockPlace& place, std::string& problem);

// "<path> belongs to another user (uid N)" when the owner in status is not user; else empty.
// The user's folders are trusted only when this is empty.
std::string ForeignOwnerProblem(const struct stat& status, const std::string& path, uid_t user);

class FlockInstanceLockService : public InstanceLockService {
public:
    FlockInstanceLockService() : place_(UserInstanceLockPlace()) {}
    explicit FlockInstanceLockService(InstanceLockPlace place) : place_(std::move(place)) {}

    InstanceLockResult Acquire(const std::string& name) override;

private:
    InstanceLockPlace place_;
};

} // namespace nkmidi
