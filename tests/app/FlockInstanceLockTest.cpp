// Where the single-instance lock is taken: one folder of the user's alone, found from the user id;
// whatever else was placed at its name never lets a second taker through unnoticed, and what
// another user placed there is told.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempFolder.h"
#include "app/linux/FlockInstanceLock.h"

namespace nkmidi {
namespace {

namespace fs = std::filesystem;

// Differs from 0, the effective uid under which the rows that use it run, so a folder given to it
// belongs to somebody else.
constexpr uid_t kOtherUser = 4321;

class FlockInstanceLockTest : public ::testing::Test {
public:
    InstanceLockPlace Place() const { return {::getuid(), LockFolder()}; }
    std::string LockFolder() const { return folder.File("nkMidi-lock"); }
    std::string LockFile() const { return LockFolder() + "/nkMidi.lock"; }

    test::TempFolder folder;
};

struct PlaceCase {
    const char* name;
    bool needsRoot;
    std::function<void(const FlockInstanceLockTest&)> prepare;
    // Why the lock cannot be had; empty when it is taken in the folder.
    std::function<std::string(const FlockInstanceLockTest&)> problem;
};

using Fixture = FlockInstanceLockTest;

// Used in both columns: as the lock file it means that no lock can be had, as the problem that
// none is expected.
std::string None(const Fixture&) {
    return {};
}

const PlaceCase kPlaceCases[] = {
    {"no folder yet", false, [](const Fixture&) {}, None},
    {"a private folder", false, [](const Fixture& f) { ::mkdir(f.LockFolder().c_str(), 0700); },
     None},
    {"a link of the user's own in place of the folder", false,
     [](const Fixture& f) {
         ::mkdir(f.folder.File("elsewhere").c_str(), 0700);
         fs::create_symlink(f.folder.File("elsewhere"), f.LockFolder());
     },
     None},
    {"a file of the user's own in place of the folder", false,
     [](const Fixture& f) { test::WriteFile(f.LockFolder(), ""); }, None},
    {"others may write in the folder", false,
     [](const Fixture& f) {
         ::mkdir(f.LockFolder().c_str(), 0700);
         ::chmod(f.LockFolder().c_str(), 0777);
     },
     [](const Fixture& f) { return "others may write in " + f.LockFolder(); }},
    {"a folder of another user", true,
     [](const Fixture& f) {
         ::mkdir(f.LockFolder().c_str(), 0700);
         (void)!::chown(f.LockFolder().c_str(), kOtherUser, kOtherUser);
     },
     [](const Fixture& f) {
         return f.LockFolder() + " belongs to another user (uid " + std::to_string(kOtherUser) +
                ")";
     }},
    {"a link of another user in place of the folder", true,
     [](const Fixture& f) {
         ::mkdir(f.folder.File("elsewhere").c_str(), 0700);
         fs::create_symlink(f.folder.File("elsewhere"), f.LockFolder());
         (void)!::lchown(f.LockFolder().c_str(), kOtherUser, kOtherUser);
     },
     [](const Fixture& f) { return f.LockFolder() + " is a symbolic link, not a folder"; }},
};

TEST_F(FlockInstanceLockTest, TakesTheLockInTheUsersOwnPlaceOnly) {
    for (const PlaceCase& c : kPlaceCases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0) {
            continue; // only root can place a folder of another user
        }
        for (const auto& entry : fs::directory_iterator(folder.Path())) {
            fs::remove_all(entry.path());
        }
        c.prepare(*this);
        InstanceLockResult first = FlockInstanceLockService(Place()).Acquire("nkMidi");
        const std::string problem = c.problem(*this);
        if (!problem.empty()) {
            EXPECT_EQ(first.Lock, nullptr);
            EXPECT_FALSE(first.AlreadyHeld);
            EXPECT_EQ(first.Problem, problem);
            continue;
        }
        ASSERT_NE(first.Lock, nullptr) << first.Problem;
        struct stat status {};
        ASSERT_EQ(::lstat(LockFile().c_str(), &status), 0);
        EXPECT_TRUE(S_ISREG(status.st_mode));
        ASSERT_EQ(::lstat(LockFolder().c_str(), &status), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        EXPECT_EQ(status.st_uid, ::getuid());
        EXPECT_EQ(status.st_mode & 077, 0u);
        EXPECT_TRUE(FlockInstanceLockService(Place()).Acquire("nkMidi").AlreadyHeld);
    }
}

// The cleaners of the temporary folder skip a folder on which they cannot take an exclusive
// flock: the held lock's folder is one of them, and stops being one when the lock goes.
TEST_F(FlockInstanceLockTest, HeldLockMarksItsFolderAsInUse) {
    const auto cleanerMayTake = [this] {
        const int fd = ::open(LockFolder().c_str(), O_RDONLY | O_DIRECTORY);
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        return free;
    };
    InstanceLockResult held = FlockInstanceLockService(Place()).Acquire("nkMidi");
    ASSERT_NE(held.Lock, nullptr) << held.Problem;
    EXPECT_FALSE(cleanerMayTake());
    held.Lock.reset();
    EXPECT_TRUE(cleanerMayTake());
}

// A start that runs out of file descriptors cannot have the lock, and must not take away the
// lock file that the running instance holds: a later start would make a new one and run beside it.
TEST_F(FlockInstanceLockTest, AStartWithoutFreeDescriptorsLeavesTheHeldLockInPlace) {
    InstanceLockResult held = FlockInstanceLockService(Place()).Acquire("nkMidi");
    ASSERT_NE(held.Lock, nullptr) << held.Problem;
    const pid_t child = ::fork();
    if (child == 0) {
        // One descriptor is left free: the folder takes it, the lock file finds none.
        const rlimit few{64, 64};
        ::setrlimit(RLIMIT_NOFILE, &few);
        int last = -1;
        for (int next; (next = ::open("/dev/null", O_RDONLY)) >= 0;) {
            last = next;
        }
        ::close(last);
        const InstanceLockResult starved = FlockInstanceLockService(Place()).Acquire("nkMidi");
        ::_exit(starved.Lock == nullptr && !starved.AlreadyHeld ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the start without descriptors got a lock";
    EXPECT_TRUE(FlockInstanceLockService(Place()).Acquire("nkMidi").AlreadyHeld);
}

} // namespace
} // namespace nkmidi
