// A save in place on a file system that reserves no space (fallocate refused: ext2, FAT): the
// space beyond the old end is taken before anything of the old text is overwritten, so that a
// full disk leaves the file as it was and the notice says so. Through the system-call seam,
// and on a real full ext2 image where the test may mount one.
#include "TempFolder.h"

#include "config/IniFile.h"
#include "config/SaveFailureNotice.h"
#include "config/linux/FileSystemCalls.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace nkmidi {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// A disk that holds files up to so many bytes and whose fallocate gives the error set here.
off_t diskCapacity = 0;
int fallocateError = 0;
int syncError = 0;

int FakeFallocate(int, int, off_t, off_t) {
    errno = fallocateError;
    return fallocateError == 0 ? 0 : -1;
}

// Writes what fits below the capacity, as a full disk does: a short write, then ENOSPC.
ssize_t FakePwrite(int fd, const void* bytes, size_t count, off_t offset) {
    if (offset >= diskCapacity) {
        errno = ENOSPC;
        return -1;
    }
    const auto room = static_cast<size_t>(diskCapacity - offset);
    return ::pwrite(fd, bytes, count < room ? count : room, offset);
}

int FakeFsync(int fd) {
    if (syncError != 0) {
        errno = syncError;
        return -1;
    }
    return ::fsync(fd);
}

const FileSystemCalls kFakeCalls{FakeFallocate, FakePwrite, ::ftruncate, FakeFsync};

// A second name makes the save write the file in place.
std::string FileWithTwoNames(const TempFolder& folder, const std::string& content) {
    const std::string path = folder.File("nkMidi.ini");
    WriteFile(path, content);
    EXPECT_EQ(::link(path.c_str(), folder.File("second.ini").c_str()), 0);
    return path;
}

TEST(InPlaceSave, SpaceIsTakenBeforeTheOldTextIsOverwritten) {
    const std::string old = "[Cues]\nCue41=GO\nCue42=GO-BLACKOUT\n";
    const std::string longer = "[Cues]\nCue40=HOUSE\nCue41=GO\nCue42=GO-BLACKOUT\n";
    const std::string shorter = "[Cues]\nCue42=GO\n";
    const struct {
        const char* name;
        int fallocateError;
        off_t capacity;
        int syncError;
        std::string content;
        FileWriteStatus status;
        std::string after;
    } cases[] = {
        {"fallocate refused, the disk full", EOPNOTSUPP, static_cast<off_t>(old.size() + 3), 0,
         longer, FileWriteStatus::Failed, old},
        {"fallocate missing, the disk full", ENOSYS, static_cast<off_t>(old.size()), 0, longer,
         FileWriteStatus::Failed, old},
        {"fallocate refused, the disk full when the growth is synced", EOPNOTSUPP, 1 << 20, ENOSPC,
         longer, FileWriteStatus::Failed, old},
        {"fallocate refused, room enough", EOPNOTSUPP, 1 << 20, 0, longer, FileWriteStatus::Written,
         longer},
        {"fallocate refused, a shorter text on a full disk", EOPNOTSUPP,
         static_cast<off_t>(old.size()), 0, shorter, FileWriteStatus::Written, shorter},
        {"fallocate finds the disk full", ENOSPC, 1 << 20, 0, longer, FileWriteStatus::Failed, old},
        {"fallocate reserves", 0, 1 << 20, 0, longer, FileWriteStatus::Written, longer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = FileWithTwoNames(folder, old);
        fallocateError = c.fallocateError;
        diskCapacity = c.capacity;
        syncError = c.syncError;
        const FileWriteResult result = SaveTextFile(path, c.content, kFakeCalls);
        syncError = 0;
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(ReadFile(path), c.after);
        EXPECT_EQ(ReadFile(folder.File("second.ini")), c.after) << "written in place";
        EXPECT_TRUE(result.existed);
        EXPECT_FALSE(result.partlyWritten);
        if (c.status == FileWriteStatus::Failed) {
            EXPECT_EQ(result.error, ENOSPC);
        }
    }
}

// A failure after the old text began to be overwritten is told as such.
TEST(InPlaceSave, AFailureWhileOverwritingIsToldAsAPartlyWrittenFile) {
    TempFolder folder;
    const std::string path = FileWithTwoNames(folder, "[A]\nk=1\n");
    fallocateError = 0;
    diskCapacity = 4;
    const FileWriteResult result = SaveTextFile(path, "[A]\nk=2\n", kFakeCalls);
    EXPECT_EQ(result.status, FileWriteStatus::Failed);
    EXPECT_TRUE(result.partlyWritten);
}

// Runs a command of the system quietly; true when it succeeded.
bool Run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// An ext2 image of 1 MiB in 1 KiB blocks, with no blocks kept for root, mounted by loop.
class Ext2Image {
public:
    explicit Ext2Image(const TempFolder& folder)
        : image_(folder.File("ext2.img")), mountPoint_(folder.File("ext2")) {
        ::mkdir(mountPoint_.c_str(), 0755);
        mounted_ = Run("truncate -s 1M " + image_) &&
                   Run("mkfs.ext2 -q -F -b 1024 -m 0 " + image_) &&
                   Run("mount -o loop " + image_ + " " + mountPoint_);
    }
    ~Ext2Image() {
        if (mounted_) {
            Run("umount " + mountPoint_);
        }
    }
    Ext2Image(const Ext2Image&) = delete;
    Ext2Image& operator=(const Ext2Image&) = delete;

    bool Mounted() const { return mounted_; }
    std::string File(const std::string& name) const { return mountPoint_ + "/" + name; }

private:
    std::string image_;
    std::string mountPoint_;
    bool mounted_ = false;
};

// Fills the file system with one file, to its last byte.
void FillDisk(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const std::string chunk(4096, 'f');
    for (std::size_t size = chunk.size(); size > 0; size /= 2) {
        while (::write(fd, chunk.data(), size) == static_cast<ssize_t>(size)) {
        }
    }
    ::fsync(fd);
    ::close(fd);
}

// The probe's case: a file of exactly one block that a save grows into a second one, on a full
// ext2, which has no fallocate. Without the space taken first, the in-place write overwrote
// the first block and then failed, which cut the last line ("Cue42=GO-BLACKO").
TEST(InPlaceSave, AFullExt2KeepsTheOldTextWholeAndTheNoticeSaysSo) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "mounting an ext2 image needs root (mkfs.ext2, mount -o loop); the "
                        "system-call rows cover the same save";
    }
    TempFolder folder;
    Ext2Image disk(folder);
    if (!disk.Mounted()) {
        GTEST_SKIP() << "no ext2 image could be made and mounted here (mkfs.ext2, a loop device)";
    }
    const std::string last = "Cue42=GO-BLACKOUT\n";
    std::string old = "[Cues]\n";
    while (old.size() + last.size() < 1024) {
        old += ";";
        old += std::string(std::min<std::size_t>(1024 - old.size() - last.size() - 1, 60), '-');
        old += "\n";
    }
    old += last;
    ASSERT_EQ(old.size(), 1024u);
    const std::string path = disk.File("nkMidi.ini");
    WriteFile(path, old);
    ASSERT_EQ(::link(path.c_str(), disk.File("second.ini").c_str()), 0);
    FillDisk(disk.File("filler"));

    IniFile ini(path);
    std::vector<std::string> told;
    SaveFailureNotice notice([&](const std::string& text) { told.push_back(text); });
    ini.SetSaveFailureNotice(&notice);
    EXPECT_FALSE(ini.WriteString("Cues", "Cue40", "HOUSE"));
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(told, (std::vector<std::string>{SaveFailureText(
                        path, "No space left on device; the file is left as it was")}));

    ::unlink(disk.File("filler").c_str());
    ASSERT_TRUE(ini.WriteString("Cues", "Cue40", "HOUSE"));
    EXPECT_EQ(ReadFile(disk.File("second.ini")), old + "Cue40=HOUSE\n");
}

} // namespace
} // namespace nkmidi
