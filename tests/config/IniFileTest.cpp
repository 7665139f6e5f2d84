// The ini file on disk: no caching, atomic replacement where it changes nothing else and
// writing in place elsewhere, the read limit, and files that are missing, unreadable or
// reached through a link.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempFolder.h"
#include "Utf16Text.h"
#include "config/IniFile.h"
#include "config/SaveFailureNotice.h"
#include "config/TextFile.h"

namespace nkmidi {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

int FilesIn(const std::string& folder) {
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++files;
    }
    return files;
}

TEST(IniFile, MissingFileReadsDefaultsAndFirstWriteCreatesIt) {
    TempFolder folder;
    IniFile ini(folder.File("nkMidi.ini"));
    EXPECT_EQ(ini.ReadString("Network", "Port", "9871"), "9871");
    EXPECT_TRUE(ini.WriteString("Network", "Port", "1"));
    EXPECT_EQ(ReadFile(ini.Path()), "[Network]\nPort=1\n");
}

TEST(IniFile, EveryReadSeesTheFileAsItIsNow) {
    TempFolder folder;
    IniFile ini(folder.File("a.ini"));
    WriteFile(ini.Path(), "[A]\nk=1\n");
    EXPECT_EQ(ini.ReadString("A", "k", ""), "1");
    WriteFile(ini.Path(), "[A]\nk=2\n");
    EXPECT_EQ(ini.ReadString("A", "k", ""), "2");
}

TEST(IniFile, CollectedChangesReplaceTheFileOnceWithTheSameText) {
    TempFolder folder;
    IniFile one(folder.File("one.ini"));
    IniFile batch(folder.File("batch.ini"));
    for (IniFile* ini : {&one, &batch}) {
        WriteFile(ini->Path(), "; kept\n[B]\nx=1\n");
    }
    auto writeAll = [](IniFile& ini) {
        ini.WriteString("A", "k", "1");
        ini.WriteString("B", "x", "2");
        ini.WriteString("A", "k2", "3");
        ini.DeleteSection("C");
    };
    writeAll(one);
    {
        IniChanges changes(batch);
        writeAll(batch);
        EXPECT_EQ(batch.ReadString("B", "x", ""), "2"); // reads see what is collected
        EXPECT_EQ(ReadFile(batch.Path()), "; kept\n[B]\nx=1\n");
    }
    EXPECT_EQ(ReadFile(batch.Path()), ReadFile(one.Path()));
    EXPECT_EQ(ReadFile(batch.Path()), "; kept\n[B]\nx=2\n[A]\nk=1\nk2=3\n");
}

TEST(IniFile, ValueIsCutTo1022Bytes) {
    TempFolder folder;
    IniFile ini(folder.File("a.ini"));
    WriteFile(ini.Path(), "[A]\nk=" + std::string(5000, 'x') + "\n");
    EXPECT_EQ(ini.ReadString("A", "k", ""), std::string(1022, 'x'));
    EXPECT_EQ(ini.ReadString("A", "none", std::string(2000, 'd')), std::string(1022, 'd'));
}

TEST(IniFile, WriteReplacesTheFileWithoutLeavingTemporaryFilesAndKeepsItsMode) {
    TempFolder folder;
    IniFile ini(folder.File("a.ini"));
    WriteFile(ini.Path(), "[Mine]\nkeep=this\n");
    ::chmod(ini.Path().c_str(), 0640);
    const auto modeBefore = std::filesystem::status(ini.Path()).permissions();
    ASSERT_TRUE(ini.WriteString("A", "k", "v"));
    EXPECT_EQ(ReadFile(ini.Path()), "[Mine]\nkeep=this\n[A]\nk=v\n");
    EXPECT_EQ(std::filesystem::status(ini.Path()).permissions(), modeBefore);
    EXPECT_EQ(FilesIn(folder.Path()), 1);
}

TEST(IniFile, WriteThroughSymbolicLinkChangesTheTarget) {
    TempFolder folder;
    WriteFile(folder.File("real.ini"), "[A]\nk=1\n");
    std::filesystem::create_symlink(folder.File("real.ini"), folder.File("link.ini"));
    IniFile ini(folder.File("link.ini"));
    ASSERT_TRUE(ini.WriteString("A", "k", "2"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.File("link.ini")));
    EXPECT_EQ(ReadFile(folder.File("real.ini")), "[A]\nk=2\n");
}

TEST(IniFile, FileThatCannotBeReadIsNotOverwritten) {
    if (::geteuid() == 0) {
        // root reads every file whatever its mode; a folder in place of the file stands in.
        TempFolder folder;
        std::filesystem::create_directory(folder.File("a.ini"));
        IniFile ini(folder.File("a.ini"));
        EXPECT_FALSE(ini.WriteString("A", "k", "v"));
        EXPECT_TRUE(std::filesystem::is_directory(folder.File("a.ini")));
        return;
    }
    TempFolder folder;
    IniFile ini(folder.File("a.ini"));
    WriteFile(ini.Path(), "[Mine]\nkeep=this\n");
    ::chmod(ini.Path().c_str(), 0200);
    EXPECT_FALSE(ini.WriteString("A", "k", "v"));
    ::chmod(ini.Path().c_str(), 0600);
    EXPECT_EQ(ReadFile(ini.Path()), "[Mine]\nkeep=this\n");
}

// A file its owner froze, and one that cannot be read: each is kept as it is, whoever runs the
// program (root included), and the user is told once, with the reason, however many saves
// follow.
TEST(IniFile, FileThatMayNotBeReplacedIsKeptAndTheFailureIsToldOnce) {
    struct Case {
        const char* name;
        std::filesystem::perms mode;
        const char* reason;
    };
    const Case cases[] = {
        {"read-only", std::filesystem::perms(0444), "the file is read-only"},
        {"read-only for its owner", std::filesystem::perms(0400), "the file is read-only"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        IniFile ini(folder.File("nkMidi.ini"));
        WriteFile(ini.Path(), "[Network]\nPort=9871\n");
        std::filesystem::permissions(ini.Path(), c.mode);
        std::vector<std::string> told;
        SaveFailureNotice notice([&](const std::string& text) { told.push_back(text); });
        ini.SetSaveFailureNotice(&notice);

        EXPECT_FALSE(ini.WriteString("Network", "Port", "1")) << c.name;
        EXPECT_FALSE(ini.DeleteSection("Network")) << c.name;
        {
            IniChanges changes(ini);
            ini.WriteString("Network", "Port", "2");
        }
        EXPECT_EQ(ReadFile(ini.Path()), "[Network]\nPort=9871\n") << c.name;
        EXPECT_EQ(std::filesystem::status(ini.Path()).permissions(), c.mode) << c.name;
        EXPECT_EQ(FilesIn(folder.Path()), 1) << c.name;
        ASSERT_EQ(told.size(), 1u) << c.name;
        EXPECT_EQ(told[0], SaveFailureText(ini.Path(), c.reason));
        EXPECT_NE(told[0].find(ini.Path() + ": " + c.reason), std::string::npos) << told[0];
    }
}

// A save that the user asked for is answered every time it fails, in its own words, also after
// the one failure told of the saves the program makes by itself; those stay quiet after it.
// Changes collected inside it are saved with it, once.
TEST(IniFile, ASaveTheUserAskedForIsToldEveryTimeItFails) {
    TempFolder folder;
    IniFile ini(folder.File("nkMidi.ini"));
    WriteFile(ini.Path(), "[Network]\nPort=9871\n");
    std::vector<std::string> told;
    SaveFailureNotice notice([&](const std::string& text) { told.push_back(text); });
    ini.SetSaveFailureNotice(&notice);
    const auto asked = [](std::string_view path, std::string_view reason) {
        return "Not saved in " + std::string(path) + ": " + std::string(reason) + ".";
    };
    const auto askedSave = [&](int port) {
        const std::string before = ReadFile(ini.Path());
        IniChanges save(ini, asked);
        {
            IniChanges inner(ini);
            ini.WriteString("Network", "Port", std::to_string(port));
        }
        EXPECT_EQ(ReadFile(ini.Path()), before); // not saved by the inner collection
        return save.Save();
    };
    EXPECT_TRUE(askedSave(1));
    EXPECT_EQ(ReadFile(ini.Path()), "[Network]\nPort=1\n");
    std::filesystem::permissions(ini.Path(), std::filesystem::perms(0444));
    EXPECT_FALSE(ini.WriteString("Network", "Port", "2"));
    EXPECT_FALSE(ini.WriteString("Network", "Port", "3"));
    EXPECT_FALSE(askedSave(4));
    EXPECT_FALSE(askedSave(5));
    EXPECT_FALSE(ini.WriteString("Network", "Port", "6"));
    const std::string notSaved = "Not saved in " + ini.Path() + ": the file is read-only.";
    EXPECT_EQ(told, (std::vector<std::string>{SaveFailureText(ini.Path(), "the file is read-only"),
                                              notSaved, notSaved}));
    EXPECT_EQ(ReadFile(ini.Path()), "[Network]\nPort=1\n");
}

TEST(IniFile, FailureToCreateTheFileIsToldWithTheSystemsReason) {
    TempFolder folder;
    IniFile ini(folder.File("no/such/folder.ini"));
    std::vector<std::string> told;
    SaveFailureNotice notice([&](const std::string& text) { told.push_back(text); });
    ini.SetSaveFailureNotice(&notice);
    EXPECT_FALSE(ini.WriteString("A", "k", "v"));
    EXPECT_EQ(told, std::vector<std::string>{
                        SaveFailureText(ini.Path(), std::generic_category().message(ENOENT))});
}

TEST(IniFile, WriteIntoMissingFolderFailsQuietly) {
    TempFolder folder;
    IniFile ini(folder.File("no/such/folder.ini"));
    EXPECT_FALSE(ini.WriteString("A", "k", "v"));
    EXPECT_EQ(ini.ReadString("A", "k", "d"), "d");
}

// Whatever stands at the ini's path, reading neither waits nor fills the memory: only a
// regular file of at most 16 MiB is read, anything else gives the defaults, a reason that
// names it, and is never replaced by a write.
TEST(IniFile, OnlyRegularFilesOfAtMostSixteenMebibytesAreRead) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"named pipe", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); },
         "it is not a regular file"},
        {"link to /dev/zero",
         [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "it is not a regular file"},
        {"folder", [](const std::string& p) { std::filesystem::create_directory(p); },
         "it is a folder"},
        {"file of 16 MiB and one byte",
         [](const std::string& p) {
             WriteFile(p, "[A]\nk=" + std::string(kTextFileSizeLimit - 5, 'x'));
         },
         "it is larger than 16 MiB"},
    };
    alarm(60); // a read that waits forever ends the test instead of hanging it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        IniFile ini(folder.File("a.ini"));
        c.make(ini.Path());
        EXPECT_EQ(ini.ReadString("A", "k", "default"), "default");
        EXPECT_EQ(ini.ReadProblem(), std::optional<std::string>(c.problem));
        EXPECT_FALSE(ini.WriteString("A", "k", "v"));
        EXPECT_EQ(FilesIn(folder.Path()), 1);
    }
    alarm(0);
    TempFolder folder;
    IniFile atLimit(folder.File("a.ini"));
    WriteFile(atLimit.Path(), "[A]\nk=" + std::string(kTextFileSizeLimit - 6, 'x'));
    EXPECT_EQ(atLimit.ReadString("A", "k", "").size(), 1022u);
    EXPECT_EQ(atLimit.ReadProblem(), std::nullopt);
}

// A save that would take the file past the read limit is refused and told, and the file stays
// as it was: every file the program writes is one that it reads. Plain and UTF-16, whose save
// grows by two bytes for every one added to the text.
TEST(IniFile, ASaveBeyondTheReadLimitIsRefusedAndTold) {
    const struct {
        const char* name;
        std::string head;
        std::size_t bytesPerCharacter;
    } cases[] = {{"plain", "", 1}, {"UTF-16", "\xFF\xFE", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        IniFile ini(folder.File("nkMidi.ini"));
        // "[A]\nk=" and the filler, then "\n" (as many characters as a file of the encoding
        // needs): 16 bytes below the limit.
        const std::size_t characters =
            (kTextFileSizeLimit - c.head.size() - 16) / c.bytesPerCharacter;
        std::string text = "[A]\nk=" + std::string(characters - 7, 'x') + "\n";
        const std::string bytes =
            c.head + (c.bytesPerCharacter == 2 ? test::Utf16LeOfAscii(text) : text);
        WriteFile(ini.Path(), bytes);
        std::vector<std::string> told;
        SaveFailureNotice notice([&](const std::string& text) { told.push_back(text); });
        ini.SetSaveFailureNotice(&notice);
        EXPECT_TRUE(ini.WriteString("B", "k", "1")) << "a save that stays within the limit";
        EXPECT_FALSE(ini.WriteString("B", "long", std::string(20, 'y')));
        EXPECT_EQ(told, (std::vector<std::string>{SaveFailureText(
                            ini.Path(), "the settings would make it larger than 16 MiB, more "
                                        "than nkMidi reads, so it is left as it is")}));
        EXPECT_EQ(ini.ReadString("B", "k", ""), "1");
        EXPECT_EQ(ini.ReadString("B", "long", "none"), "none");
        EXPECT_EQ(ini.ReadProblem(), std::nullopt);
    }
}

// A save that is killed part-way (here by the file size limit, whose signal ends the process
// in the middle of writing) leaves the ini as it was and no temporary file beside it.
TEST(IniFile, SaveKilledMidWayLeavesNoTemporaryFile) {
    TempFolder folder;
    const std::string path = folder.File("nkMidi.ini");
    WriteFile(path, "[A]\nk=1\n");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const struct rlimit limit { 4096, 4096 };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        IniFile ini(path);
        ini.WriteString("A", "k", std::string(100000, 'y'));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(ReadFile(path), "[A]\nk=1\n");
    EXPECT_EQ(FilesIn(folder.Path()), 1);
}

// Saving as another user (root saving a user's file) leaves the file to its owner and group.
TEST(IniFile, WriteKeepsOwnerGroupAndMode) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    TempFolder folder;
    IniFile ini(folder.File("a.ini"));
    WriteFile(ini.Path(), "[A]\nk=1\n");
    ASSERT_EQ(::chown(ini.Path().c_str(), 4321, 4322), 0);
    ASSERT_EQ(::chmod(ini.Path().c_str(), 0600), 0);
    ASSERT_TRUE(ini.WriteString("A", "k", "2"));
    struct stat after {};
    ASSERT_EQ(::stat(ini.Path().c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, 4321u);
    EXPECT_EQ(after.st_gid, 4322u);
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    EXPECT_EQ(ReadFile(ini.Path()), "[A]\nk=2\n");
}

// Runs the save as another user with the given groups, in a child process; true when it was
// written.
bool SavedAs(uid_t user, gid_t group, std::vector<gid_t> groups,
             const std::function<bool()>& save) {
    const pid_t child = ::fork();
    if (child == 0) {
        const bool dropped = ::setgroups(groups.size(), groups.data()) == 0 &&
                             ::setgid(group) == 0 && ::setuid(user) == 0;
        ::_exit(dropped && save() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

struct stat StatusOf(const std::string& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status;
}

// Where replacing the file would change it beyond its text, the save writes it in place: a
// second name still shows the new text.
TEST(IniFile, SaveOfAFileWithTwoNamesKeepsBoth) {
    TempFolder folder;
    IniFile ini(folder.File("a.ini"));
    WriteFile(ini.Path(), "[A]\nk=1\n");
    ASSERT_EQ(::link(ini.Path().c_str(), folder.File("b.ini").c_str()), 0);
    const ino_t inode = StatusOf(ini.Path()).st_ino;
    ASSERT_TRUE(ini.WriteString("A", "k", "22"));
    EXPECT_EQ(StatusOf(ini.Path()).st_ino, inode);
    EXPECT_EQ(StatusOf(ini.Path()).st_nlink, 2u);
    EXPECT_EQ(ReadFile(folder.File("b.ini")), "[A]\nk=22\n");
    ASSERT_TRUE(ini.WriteString("A", "k", "3"));
    EXPECT_EQ(ReadFile(folder.File("b.ini")), "[A]\nk=3\n") << "a shorter text leaves no tail";
}

// A file shared by a group (root:audio 0664) saved by a member of the group stays root's,
// in its group, with its mode, so that the other members can still write it.
TEST(IniFile, SaveOfAGroupSharedFileByAMemberKeepsOwnerGroupAndMode) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can act as another user";
    }
    TempFolder folder;
    ::chmod(folder.Path().c_str(), 0777);
    const std::string path = folder.File("nkMidi.ini");
    WriteFile(path, "[A]\nk=1\n");
    ASSERT_EQ(::chown(path.c_str(), 0, 4322), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
    const ino_t inode = StatusOf(path).st_ino;
    EXPECT_TRUE(SavedAs(4321, 4321, {4321, 4322}, [&] {
        IniFile ini(path);
        return ini.WriteString("A", "k", "2");
    }));
    const struct stat after = StatusOf(path);
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(after.st_gid, 4322u);
    EXPECT_EQ(after.st_mode & 07777, 0664u);
    EXPECT_EQ(after.st_ino, inode);
    EXPECT_EQ(ReadFile(path), "[A]\nk=2\n");
}

// A file the user may write in a folder the user may not (an administrator's shared folder)
// is saved in place.
TEST(IniFile, WritableFileInAFolderThatIsNotIsSavedInPlace) {
    TempFolder folder;
    const std::string path = folder.File("nkMidi.ini");
    WriteFile(path, "[A]\nk=1\n");
    const auto save = [&] {
        IniFile ini(path);
        return ini.WriteString("A", "k", "2");
    };
    if (::geteuid() == 0) {
        ::chmod(folder.Path().c_str(), 0755);
        ::chmod(path.c_str(), 0666);
        EXPECT_TRUE(SavedAs(4321, 4321, {4321}, save));
    } else {
        ::chmod(folder.Path().c_str(), 0555);
        EXPECT_TRUE(save());
        ::chmod(folder.Path().c_str(), 0755);
    }
    EXPECT_EQ(ReadFile(path), "[A]\nk=2\n");
    EXPECT_EQ(FilesIn(folder.Path()), 1);
}

// A file that does not exist yet in a folder the user may not write: the notice names the
// folder, which is what the user has to change.
TEST(IniFile, ANewFileInAFolderThatIsNotWritableIsToldByItsFolder) {
    TempFolder folder;
    const std::string path = folder.File("nkMidi.ini");
    ::chmod(folder.Path().c_str(), 0555);
    const auto saveAndTell = [&] {
        IniFile ini(path);
        std::vector<std::string> told;
        SaveFailureNotice notice([&](const std::string& text) { told.push_back(text); });
        ini.SetSaveFailureNotice(&notice);
        return !ini.WriteString("A", "k", "v") && told.size() == 1 &&
               told[0] == SaveFailureText(path, "its folder " + folder.Path() +
                                                    " cannot be written (Permission denied)");
    };
    EXPECT_TRUE(::geteuid() == 0 ? SavedAs(4321, 4321, {4321}, saveAndTell) : saveAndTell());
    ::chmod(folder.Path().c_str(), 0755);
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Many reads of an unchanged file parse its text once, also right after the program's own
// save; any change of the file, even one that keeps its size and modification time, is seen
// by the next read.
TEST(IniFile, ReadsReuseTheParsedTextWhileTheFileIsUnchanged) {
    TempFolder folder;
    IniFile ini(folder.File("a.ini"));
    WriteFile(ini.Path(), "[A]\nk=1\n");
    for (int read = 0; read < 50; ++read) {
        ASSERT_EQ(ini.ReadString("A", "k", ""), "1");
    }
    EXPECT_EQ(ini.TextsParsed(), 1u);
    ASSERT_TRUE(ini.WriteString("A", "k", "2"));
    for (int read = 0; read < 50; ++read) {
        ASSERT_EQ(ini.ReadString("A", "k", ""), "2");
    }
    EXPECT_EQ(ini.TextsParsed(), 1u); // the saved text is the one in memory

    struct stat before {};
    ASSERT_EQ(::stat(ini.Path().c_str(), &before), 0);
    {
        std::fstream inPlace(ini.Path(), std::ios::in | std::ios::out | std::ios::binary);
        inPlace.seekp(6);
        inPlace << '3';
    }
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, ini.Path().c_str(), times, 0), 0);
    EXPECT_EQ(ini.ReadString("A", "k", ""), "3");
}

// What is derived from the file's values may be kept while the version stays: it changes
// with every change that reads would see, and only then.
TEST(IniFile, ContentVersionChangesExactlyWhenReadsWouldSeeOtherText) {
    TempFolder folder;
    IniFile ini(folder.File("a.ini"));
    WriteFile(ini.Path(), "[A]\nk=1\n");
    std::uint64_t version = ini.ContentVersion();
    const auto changed = [&] {
        const std::uint64_t now = ini.ContentVersion();
        const bool differs = now != version;
        version = now;
        return differs;
    };
    ini.ReadString("A", "k", "");
    EXPECT_FALSE(changed()) << "a read changes nothing";
    ASSERT_TRUE(ini.WriteString("A", "k", "2"));
    EXPECT_TRUE(changed()) << "the program's own write";
    ASSERT_TRUE(ini.WriteString("A", "k", "2"));
    EXPECT_TRUE(changed()) << "a write that may have met another change on disk";
    WriteFile(ini.Path(), "[A]\nk=3\n");
    EXPECT_TRUE(changed()) << "a change on disk";
    WriteFile(ini.Path(), "[A]\nk=3\n");
    EXPECT_FALSE(changed()) << "the same bytes written again";
    {
        IniChanges changes(ini);
        EXPECT_FALSE(changed()) << "collecting alone";
        ini.WriteString("A", "k", "4");
        EXPECT_TRUE(changed()) << "a collected change";
    }
    EXPECT_TRUE(changed()) << "the collected changes written";
    std::filesystem::remove(ini.Path());
    std::filesystem::create_directory(ini.Path());
    EXPECT_EQ(ini.ContentVersion(), 0u) << "a file that cannot be read";
    std::filesystem::remove(ini.Path());
    EXPECT_TRUE(changed()) << "a missing file reads as empty";
}

TEST(IniFile, DeleteSectionRemovesItFromTheFile) {
    TempFolder folder;
    IniFile ini(folder.File("a.ini"));
    WriteFile(ini.Path(), "[Profile1]\nName=X\n[Other]\nk=1\n");
    ASSERT_TRUE(ini.DeleteSection("Profile1"));
    EXPECT_EQ(ReadFile(ini.Path()), "[Other]\nk=1\n");
}

} // namespace
} // namespace nkmidi
