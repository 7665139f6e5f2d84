// Why a port will not open, as the user is told: the text of each reason, the group that a
// refused user is told to join (only one that may read and write the device, never root's),
// and the facts gathered for a device on Linux (its holders in /proc, its owner group).
#include "switches/ComPortFailure.h"
#include "switches/linux/LinuxComPortFailure.h"
#include "switches/linux/SerialAccessHint.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace nkmidi {
namespace {

namespace fs = std::filesystem;

// The arguments stand in the order of the members of ComPortFailure, which the braces fill by
// position, so the two orders must stay the same. Holders and group are empty unless given, and
// the table below relies on that for the cases where no holder or group is known.
ComPortFailure Failure(ComPortFailureKind kind, std::string port, std::string device,
                       std::string reason, std::vector<std::string> holders = {},
                       std::string group = {}) {
    return {kind,
            std::move(port),
            std::move(device),
            std::move(reason),
            std::move(holders),
            std::move(group)};
}

TEST(ComPortFailureText, EachReasonBeginsWithThePortAndItsDevice) {
    using Kind = ComPortFailureKind;
    struct Case {
        ComPortFailure failure;
        std::string text;
    };
    // Kind picks the sentence and the other members fill it. An empty device drops the
    // parentheses, as for COM200, and two holders are joined by a comma. Without holders a busy
    // port is held by "another program", and without a group a refused user is sent to the
    // administrator. The missing, busy and no-modem-lines texts leave the system's reason out.
    const std::vector<Case> cases = {
        {Failure(Kind::Missing, "COM9", "/dev/serial/by-id/usb-FTDI", "No such file or directory"),
         "COM9 (/dev/serial/by-id/usb-FTDI) is missing."},
        {Failure(Kind::Missing, "COM200", "", "No such file or directory"), "COM200 is missing."},
        {Failure(Kind::Busy, "COM33", "/dev/ttyUSB0", "Device or resource busy"),
         "COM33 (/dev/ttyUSB0) is busy: it is held by another program."},
        {Failure(Kind::Busy, "COM33", "/dev/ttyUSB0", "Device or resource busy",
                 {"process 812 (minicom)", "process 901 (screen)"}),
         "COM33 (/dev/ttyUSB0) is busy: it is held by process 812 (minicom), process 901 "
         "(screen)."},
        {Failure(Kind::PermissionDenied, "COM1", "/dev/ttyS0", "Permission denied", {}, "dialout"),
         "COM1 (/dev/ttyS0): Permission denied. Only members of the group dialout may open it: "
         "add your user to that group (sudo usermod -aG dialout $USER), then log in again."},
        {Failure(Kind::PermissionDenied, "COM1", "/dev/ttyS0", "Permission denied"),
         "COM1 (/dev/ttyS0): Permission denied. Ask the system's administrator for access to "
         "it."},
        {Failure(Kind::NoModemLines, "COM5", "/dev/pts/3", "Inappropriate ioctl for device"),
         "COM5 (/dev/pts/3) has no modem-status lines."},
        {Failure(Kind::SetupFailed, "COM1", "/dev/ttyS0", "Input/output error"),
         "COM1 (/dev/ttyS0): its line settings could not be made: Input/output error."},
        {Failure(Kind::OpenFailed, "COM1", "/dev/ttyS0", "Too many open files"),
         "COM1 (/dev/ttyS0): Too many open files."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DescribeComPortFailure(c.failure), c.text);
    }
}

TEST(ComPortAccess, OnlyAGroupThatMayReadAndWriteIsAdvisedAndNeverRoot) {
    // The ownership is written as group id, group name and octal permission bits. An empty
    // expected group means that no group is advised.
    struct Case {
        DeviceOwnership ownership;
        std::string group;
    };
    // The middle octal digit decides: 4 is read and 2 is write, and both are needed. So 0660 and
    // 0670 qualify, the extra execute bit making no difference, while 0640 and 0620 each lack one
    // half.
    const std::vector<Case> cases = {
        {{0, "root", 0600}, ""},
        {{0, "root", 0660}, ""}, // root's group is never advised
        {{20, "dialout", 0660}, "dialout"},
        {{20, "dialout", 0670}, "dialout"},
        {{20, "dialout", 0600}, ""},
        {{20, "dialout", 0640}, ""}, // read only
        {{20, "dialout", 0620}, ""}, // write only, as pseudo-terminals give their group tty
        {{4321, "", 0660}, ""},      // a group without a name cannot be joined by name
    };
    for (const Case& c : cases) {
        // The mode is printed in octal so that a failure shows it as the table writes it.
        EXPECT_EQ(GroupToJoin(c.ownership), c.group)
            << c.ownership.GroupName << " " << std::oct << c.ownership.Mode;
    }
}

// A device in a temporary folder, with a /proc of its own whose process 1234 (minicom) holds it.
class DeviceFacts : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests that run at the same time out of each other's
        // folders.
        root = fs::path(::testing::TempDir()) /
               ("nkmidi-facts-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left behind.
        fs::remove_all(root);
        // The fd folder starts empty: process 1234 exists but holds nothing until Hold is called.
        fs::create_directories(root / "proc" / "1234" / "fd");
        // The name ends in a newline, as in the real /proc, yet the expected text is "(minicom)",
        // so the reader has to drop it.
        std::ofstream(root / "proc" / "1234" / "comm") << "minicom\n";
        device = root / "ttyUSB0";
        std::ofstream(device) << "\n";
    }
    void TearDown() override { fs::remove_all(root); }
    // An open descriptor appears in /proc as a link named by its number and leading to the open
    // file; here descriptor 3 leads to the device. A second call in one test would throw, because
    // the link already exists.
    void Hold() { fs::create_symlink(device, root / "proc" / "1234" / "fd" / "3"); }

    // Status and error are handed in, so no port is opened, and the holder search gets the test's
    // own proc folder instead of the machine's.
    ComPortFailure Examine(SerialOpenStatus status, int error) {
        return ExamineOpenFailure("COM33", device, status, error, root / "proc");
    }

    fs::path root;
    fs::path device;
};

TEST_F(DeviceFacts, EachSystemErrorGivesItsReason) {
    using Kind = ComPortFailureKind;
    // With OpenFailed the error number selects the kind, and one without a kind of its own, such
    // as EMFILE, stays OpenFailed. The NoModemLines rows expect the same kind for two different
    // errors.
    const std::vector<std::tuple<SerialOpenStatus, int, Kind>> cases = {
        {SerialOpenStatus::OpenFailed, ENOENT, Kind::Missing},
        {SerialOpenStatus::OpenFailed, ENODEV, Kind::Missing},
        {SerialOpenStatus::OpenFailed, ENXIO, Kind::Missing},
        {SerialOpenStatus::OpenFailed, EBUSY, Kind::Busy},
        {SerialOpenStatus::OpenFailed, EACCES, Kind::PermissionDenied},
        {SerialOpenStatus::OpenFailed, EPERM, Kind::PermissionDenied},
        {SerialOpenStatus::NoModemLines, ENOTTY, Kind::NoModemLines},
        {SerialOpenStatus::NoModemLines, EINVAL, Kind::NoModemLines},
        {SerialOpenStatus::SetupFailed, EIO, Kind::SetupFailed},
        {SerialOpenStatus::OpenFailed, EMFILE, Kind::OpenFailed},
    };
    for (const auto& [status, error, kind] : cases) {
        const ComPortFailure failure = Examine(status, error);
        EXPECT_EQ(failure.Kind, kind) << error;
        EXPECT_EQ(failure.Port, "COM33");
        EXPECT_EQ(failure.Device, device.string());
        EXPECT_EQ(failure.SystemReason, std::strerror(error));
    }
    // A name without a device is missing, whatever the error.
    EXPECT_EQ(ExamineOpenFailure("COM200", "", SerialOpenStatus::OpenFailed, ENOENT).Kind,
              Kind::Missing);
}

TEST_F(DeviceFacts, ABusyDeviceNamesItsHolder) {
    EXPECT_EQ(DescribeComPortFailure(Examine(SerialOpenStatus::OpenFailed, EBUSY)),
              "COM33 (" + device.string() + ") is busy: it is held by another program.");
    // The same call now finds a holder, so the text changes from "another program" to the
    // process's id and name.
    Hold();
    EXPECT_EQ(DescribeComPortFailure(Examine(SerialOpenStatus::OpenFailed, EBUSY)),
              "COM33 (" + device.string() + ") is busy: it is held by process 1234 (minicom).");
}

TEST_F(DeviceFacts, ARefusedUserIsToldTheGroupOnlyWhenItMayReadAndWrite) {
    const group* dialout = ::getgrnam("dialout");
    // Giving the file to another group takes root, and the group id must exist before the table
    // below reads it.
    if (::getuid() != 0 || dialout == nullptr) {
        GTEST_SKIP() << "needs root and the group dialout to give the device its owner";
    }
    const std::string label = "COM33 (" + device.string() + "): Permission denied. ";
    struct Case {
        gid_t group;
        mode_t mode;
        std::string advice;
    };
    // The group id is copied here, before any later group look-up can overwrite the record that
    // getgrnam returned.
    const std::vector<Case> cases = {
        {0, 0600, "Ask the system's administrator for access to it."},
        {0, 0660, "Ask the system's administrator for access to it."},
        {dialout->gr_gid, 0660,
         "Only members of the group dialout may open it: add your user to that group (sudo "
         "usermod -aG dialout $USER), then log in again."},
        {dialout->gr_gid, 0640, "Ask the system's administrator for access to it."},
    };
    for (const Case& c : cases) {
        // Owner and mode must both be set before the device is examined; a failure ends the test,
        // as the case would otherwise be judged on the previous one's settings.
        ASSERT_EQ(::chown(device.c_str(), 0, c.group), 0);
        ASSERT_EQ(::chmod(device.c_str(), c.mode), 0);
        // EACCES is passed in because this test runs as root, which the file's mode would not keep
        // out.
        EXPECT_EQ(DescribeComPortFailure(Examine(SerialOpenStatus::OpenFailed, EACCES)),
                  label + c.advice)
            << c.group << " " << std::oct << c.mode;
    }
}

} // namespace
} // namespace nkmidi
