// Where the single-instance lock is taken: the user's runtime folder when it is a private
// folder of the user, else a private folder of the program's own in the user's cache folder;
// whatever else was placed at either place never lets a second taker through unnoticed.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "TempFolder.h"
#include "app/linux/FlockInstanceLock.h"

namespace nkmidi {
namespace {

namespace fs = std::filesystem;

// Differs from 0, the effective uid under which the rows that use it run, so a folder given to it
// belongs to somebody else.
constexpr uid_t kOtherUser = 4321;

// The members are public because the functions of the case table are not part of the fixture and
// get it as a parameter. The paths all lie in one temporary folder, so the real runtime and cache
// folders are never touched.
class FlockInstanceLockTest : public ::testing::Test {
public:
    // Only names the places; whether a folder, a file, a link or nothing is there is up to the
    // prepare step of the row.
    InstanceLockPlaces Places() const { return {::getuid(), Runtime(), Cache()}; }
    std::string Runtime() const { return folder.File("run"); }
    std::string Cache() const { return folder.File("cache"); }
    std::string OwnCacheFolder() const { return Cache() + "/nkMidi"; }

    test::TempFolder folder;
};

// Each row sets up the two places and then expects either a lock file or a problem text, with None
// in the other column.
struct PlaceCase {
    const char* name;
    bool needsRoot;
    std::function<void(const FlockInstanceLockTest&)> prepare;
    // The lock file that the lock is taken on, or, when empty, the reason it cannot be had.
    std::function<std::string(const FlockInstanceLockTest&)> lockFile;
    std::function<std::string(const FlockInstanceLockTest&)> problem;
};

using Fixture = FlockInstanceLockTest;

// Used in both columns: as the lock file it means that no lock can be had, as the problem that
// none is expected.
std::string None(const Fixture&) {
    return {};
}

std::string InRuntime(const Fixture& f) {
    return f.Runtime() + "/nkMidi.lock";
}

std::string InCache(const Fixture& f) {
    return f.OwnCacheFolder() + "/nkMidi.lock";
}

void PrivateRuntime(const Fixture& f) {
    ::mkdir(f.Runtime().c_str(), 0700);
}

// The rows go from the normal case through the fallback to the cache folder and on to the cases
// where both places fail. Expectations are functions, not strings, because the paths are known
// only once the fixture has its temporary folder.
const PlaceCase kPlaceCases[] = {
    {"private runtime folder", false, PrivateRuntime, InRuntime, None},
    {"no runtime folder", false, [](const Fixture&) {}, InCache, None},
    {"runtime folder is a link to a private folder", false,
     [](const Fixture& f) {
         ::mkdir(f.folder.File("elsewhere").c_str(), 0700);
         // The target is itself a private folder, so the link alone is the reason for falling back
         // to the cache.
         fs::create_symlink(f.folder.File("elsewhere"), f.Runtime());
     },
     InCache, None},
    {"others may write in the runtime folder", false,
     [](const Fixture& f) {
         ::mkdir(f.Runtime().c_str(), 0700);
         ::chmod(f.Runtime().c_str(), 0777);
     },
     InCache, None},
    {"runtime folder of another user", true,
     [](const Fixture& f) {
         ::mkdir(f.Runtime().c_str(), 0700);
         (void)!::chown(f.Runtime().c_str(), kOtherUser, kOtherUser);
     },
     InCache, None},
    {"a link in place of the own cache folder", false,
     [](const Fixture& f) {
         ::mkdir(f.Cache().c_str(), 0700);
         ::mkdir(f.folder.File("elsewhere").c_str(), 0700);
         // The lock is still expected under this path, and the test demands a real folder there,
         // so the link has to be replaced and not followed.
         fs::create_symlink(f.folder.File("elsewhere"), f.OwnCacheFolder());
     },
     InCache, None},
    {"a file in place of the own cache folder", false,
     [](const Fixture& f) {
         ::mkdir(f.Cache().c_str(), 0700);
         test::WriteFile(f.OwnCacheFolder(), "");
     },
     InCache, None},
    {"own cache folder of another user", true,
     [](const Fixture& f) {
         ::mkdir(f.Cache().c_str(), 0700);
         ::mkdir(f.OwnCacheFolder().c_str(), 0700);
         (void)!::chown(f.OwnCacheFolder().c_str(), kOtherUser, kOtherUser);
     },
     None,
     [](const Fixture& f) {
         // Unlike a link or a file, a folder of another user is not replaced; the lock is refused
         // with the owner's uid.
         return f.OwnCacheFolder() + " belongs to another user (uid " + std::to_string(kOtherUser) +
                ")";
     }},
    {"runtime folder a link and a file in place of the cache folder", false,
     [](const Fixture& f) {
         test::WriteFile(f.folder.File("file"), "");
         fs::create_symlink(f.folder.File("file"), f.Runtime());
         // With a file where the cache folder should be, nkMidi can't be made inside it, hence
         // "Not a directory". The problem text then names both places in the order they were
         // tried.
         test::WriteFile(f.Cache(), "");
     },
     None,
     [](const Fixture& f) {
         return f.Runtime() + " is a symbolic link, not a folder; " + f.OwnCacheFolder() +
                ": Not a directory";
     }},
};

TEST_F(FlockInstanceLockTest, TakesTheLockInTheUsersOwnPlaceOnly) {
    for (const PlaceCase& c : kPlaceCases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0) {
            continue; // only root can place a folder of another user
        }
        // All rows share the fixture's folder, so whatever the previous row left there must go
        // first.
        for (const auto& entry : fs::directory_iterator(folder.Path())) {
            fs::remove_all(entry.path());
        }
        c.prepare(*this);
        // The service is a temporary, but the lock lives in this result and stays held until the
        // end of the row.
        InstanceLockResult first = FlockInstanceLockService(Places()).Acquire("nkMidi");
        const std::string expectedFile = c.lockFile(*this);
        if (expectedFile.empty()) {
            EXPECT_EQ(first.Lock, nullptr);
            EXPECT_FALSE(first.AlreadyHeld);
            EXPECT_EQ(first.Problem, c.problem(*this));
            continue;
        }
        ASSERT_NE(first.Lock, nullptr) << first.Problem;
        struct stat status {};
        // lstat does not follow links, so a link in place of the file or its folder would be seen
        // as one and fail.
        ASSERT_EQ(::lstat(expectedFile.c_str(), &status), 0);
        EXPECT_TRUE(S_ISREG(status.st_mode));
        ASSERT_EQ(::lstat(fs::path(expectedFile).parent_path().c_str(), &status), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        EXPECT_EQ(status.st_uid, ::getuid());
        // The mask keeps the bits of group and others: 0700 gives 0, while 0755 would give 055.
        EXPECT_EQ(status.st_mode & 077, 0u);
        // The first lock is still held here, so a second taker must be refused even within the
        // same process.
        EXPECT_TRUE(FlockInstanceLockService(Places()).Acquire("nkMidi").AlreadyHeld);
    }
}

} // namespace
} // namespace nkmidi
