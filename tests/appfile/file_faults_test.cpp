// Faults of the real file system: full and read-only disks, read-only files, a lock held by
// another process, an open-file limit. Each is skipped, with its reason, where the machine does
// not allow it.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "appfile_fixture.hpp"
#include "lock_holder.hpp"
#include "refused_calls.hpp"
#include "scratch_mounts.hpp"

namespace obc::test {
namespace {

namespace fs = std::filesystem;

class FileFaultTest : public AppFileTest {
protected:
    void TearDown() override {
        mounts_.reset();
        AppFileTest::TearDown();
    }

    // Writes the record in a child, after `setLimit` has set a limit there that binds nothing else,
    // and gives the report the write made. The child must end with the failure's status 255.
    std::string writeInChild(const AppRecord& record, const std::function<bool()>& setLimit) {
        const ChildWrite written = writeRecordInChild(record, setLimit);
        EXPECT_EQ(written.status, 255);
        return written.output;
    }

    // A small tmpfs on the directory DISK of the test's directory.
    bool mountDisk(const char* options) {
        fs::create_directory("DISK");
        return mounts_->mountTmpfs(fs::absolute("DISK"), options);
    }

    bool remountReadOnly() { return mounts_->remountLastReadOnly(); }

private:
    std::optional<ScratchMounts> mounts_{std::in_place};
};

// Faults of a small disk of the test's own, where mounts can be made.
class DiskFaultTest : public FileFaultTest {
protected:
    void SetUp() override {
        FileFaultTest::SetUp();
        if (!whyNoMounts().empty()) {
            GTEST_SKIP() << whyNoMounts();
        }
    }
};

// The disk has no room for the new content: an old file stays exactly as it was, and neither an
// empty nor a partial application file nor a temporary one is left.
TEST_F(DiskFaultTest, AFullDiskLeavesTheOldFileAndNothingElse) {
    ASSERT_TRUE(mountDisk("size=8k")) << std::strerror(errno);
    const std::string old(4000, 'o');
    putFile("DISK/OLD.APP", old);
    putFile("DISK/FILLER", std::string(4096, 'f'));  // the last page of the disk
    for (const char* initials : {"DISK\\OLD", "DISK\\NEW"}) {
        SCOPED_TRACE(initials);
        AppRecord record = distroRecord(initials);
        const WriteOutcome outcome = write(record);
        EXPECT_TRUE(reportsFailure(outcome, "Disk full")) << outcome.output;
        EXPECT_EQ(readFile("DISK/OLD.APP"), old);
        EXPECT_EQ(namesIn("DISK"), (std::vector<std::string>{"FILLER", "OLD.APP"}));
    }
}

// The file may grow no larger than a limit (SIGXFSZ ignored, so a write past it fails): at the
// first write or a later one, the old file stays whole and nothing else is left.
TEST_F(FileFaultTest, AFileSizeLimitLeavesTheOldFileAndNothingElse) {
    std::string old;
    for (int i = 0; old.size() < 9996; ++i) {
        old += "an older application, line " + std::to_string(i) + "\r\n";
    }
    old.resize(9996);
    putFile("JD.APP", old);
    for (rlim_t limit : {rlim_t{0}, rlim_t{600}}) {
        SCOPED_TRACE(limit);
        AppRecord record = distroRecord("JD");
        record.reason1 = std::string(255, 'r');
        record.reason2 = std::string(255, 's');
        const std::string output = writeInChild(record, [limit] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit size{limit, limit};
            return ::setrlimit(RLIMIT_FSIZE, &size) == 0;
        });
        EXPECT_TRUE(output.starts_with(reportStart("Disk full"))) << output;
        EXPECT_EQ(readFile("JD.APP"), old);
        EXPECT_EQ(namesIn("."), std::vector<std::string>{"JD.APP"});
    }
}

// A replaced file keeps the permission bits it had; a new one gets those of a new file under the
// umask. No other file is left beside it.
TEST_F(FileFaultTest, AReplacedFileKeepsItsPermissionBits) {
    const mode_t previousMask = ::umask(027);
    putFile("OLD.APP", "old");
    ASSERT_EQ(::chmod("OLD.APP", 0604), 0);
    AppRecord replaced = distroRecord("OLD");
    AppRecord created = distroRecord("NEW");
    const bool stoppedReplacing = write(replaced).stopped;
    const bool stoppedCreating = write(created).stopped;
    ::umask(previousMask);
    EXPECT_FALSE(stoppedReplacing);
    EXPECT_FALSE(stoppedCreating);
    struct stat status {};
    ASSERT_EQ(::stat("OLD.APP", &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0604U);
    ASSERT_EQ(::stat("NEW.APP", &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640U);
    EXPECT_EQ(readFile("OLD.APP").substr(0, 21), "aPPLYiNG FoR DiSTRo\r\n");
    EXPECT_EQ(namesIn("."), (std::vector<std::string>{"NEW.APP", "OLD.APP"}));
}

TEST_F(DiskFaultTest, AReadOnlyDiskIsWriteProtected) {
    ASSERT_TRUE(mountDisk("size=64k")) << std::strerror(errno);
    putFile("DISK/OLD.APP", "old");
    ASSERT_TRUE(remountReadOnly()) << std::strerror(errno);
    for (const char* initials : {"DISK\\NEW", "DISK\\OLD"}) {
        SCOPED_TRACE(initials);
        AppRecord record = distroRecord(initials);
        const WriteOutcome outcome = write(record);
        EXPECT_TRUE(reportsFailure(outcome, "Permission denied")) << outcome.output;
    }
    EXPECT_EQ(readFile("DISK/NEW.APP"), "<missing>");
    EXPECT_EQ(readFile("DISK/OLD.APP"), "old");
}

// What is there under the name and may not be written stays as it is; nothing waits on it.
TEST_F(FileFaultTest, WhatMayNotBeWrittenStaysUnchanged) {
    putFile("RO.APP", "old");
    fs::permissions("RO.APP", fs::perms::owner_read | fs::perms::group_read);
    fs::create_directory("DIR.APP");
    putFile("DIR.APP/inside", "x");
    ASSERT_EQ(::mkfifo("FIFO.APP", 0666), 0);
    for (const char* initials : {"RO", "DIR", "FIFO"}) {
        SCOPED_TRACE(initials);
        AppRecord record = distroRecord(initials);
        const WriteOutcome outcome = write(record);
        EXPECT_TRUE(reportsFailure(outcome, "Path/File access error")) << outcome.output;
    }
    EXPECT_EQ(readFile("RO.APP"), "old");
    EXPECT_EQ(readFile("DIR.APP/inside"), "x");
    EXPECT_TRUE(fs::is_fifo("FIFO.APP"));
}

// A symbolic link in place of the file is refused, whether it leads to a file, to nowhere or to a
// directory: nothing is written through it, and nothing is created anywhere.
TEST_F(FileFaultTest, ALinkInPlaceOfTheFileIsRefused) {
    putFile("TARGET", "old");
    fs::create_directory("ELSEWHERE");
    fs::create_symlink("TARGET", "LINK.APP");
    fs::create_symlink("NOWHERE", "DANGLING.APP");
    fs::create_symlink("ELSEWHERE", "DIR.APP");
    const std::vector<std::string> before = namesIn(".");
    for (const char* initials : {"LINK", "DANGLING", "DIR"}) {
        SCOPED_TRACE(initials);
        AppRecord record = distroRecord(initials);
        const WriteOutcome outcome = write(record);
        EXPECT_TRUE(reportsFailure(outcome, "Path/File access error")) << outcome.output;
    }
    EXPECT_EQ(readFile("TARGET"), "old");
    EXPECT_TRUE(fs::is_symlink("LINK.APP"));
    EXPECT_TRUE(fs::is_empty("ELSEWHERE"));
    EXPECT_EQ(namesIn("."), before);
}

// A link in a directory part of the initials is a directory like any other.
TEST_F(FileFaultTest, ALinkedDirectoryIsFollowed) {
    fs::create_directory("REAL");
    fs::create_directory_symlink("REAL", "SUB");
    AppRecord record = distroRecord("SUB\\JD");
    EXPECT_FALSE(write(record).stopped);
    EXPECT_EQ(readFile("REAL/JD.APP").substr(0, 21), "aPPLYiNG FoR DiSTRo\r\n");
}

// A folder held open is the one written in, whatever its name leads to by the time the file is
// written: renamed away, with a link to another folder put in its place, it still gets the file.
TEST_F(FileFaultTest, AHeldFolderSwappedForALinkStillGetsTheFile) {
    fs::create_directory("Sir_Jd");
    fs::create_directory("ELSEWHERE");
    const int held = ::open("Sir_Jd", O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    fs::rename("Sir_Jd", "MOVED");
    fs::create_directory_symlink("ELSEWHERE", "Sir_Jd");
    place = FilePlace{"Sir_Jd", FolderHandle(held)};
    const WriteOutcome outcome = write(distroRecord("jd"));
    ::close(held);

    EXPECT_FALSE(outcome.stopped) << outcome.output;
    EXPECT_EQ(outcome.saved.path, "Sir_Jd/JD.APP");
    EXPECT_EQ(readFile("MOVED/JD.APP").substr(0, 21), "aPPLYiNG FoR DiSTRo\r\n");
    EXPECT_EQ(namesIn("MOVED"), std::vector<std::string>{"JD.APP"});
    EXPECT_TRUE(fs::is_empty("ELSEWHERE"));
}

TEST_F(FileFaultTest, AFileLockedByAnotherProgramIsRefused) {
    for (LockKind kind : {LockKind::fcntl, LockKind::flock}) {
        SCOPED_TRACE(kind == LockKind::fcntl ? "fcntl" : "flock");
        putFile("JD.APP", "old");
        LockHolder holder("JD.APP", kind);
        ASSERT_TRUE(holder.held());
        AppRecord record = distroRecord("JD");
        const WriteOutcome outcome = write(record);
        EXPECT_TRUE(reportsFailure(outcome, "Permission denied")) << outcome.output;
        EXPECT_EQ(readFile("JD.APP"), "old");
        EXPECT_EQ(namesIn("."), std::vector<std::string>{"JD.APP"});
    }
}

// Allows the process `more` bytes of address space beyond what it has mapped now.
bool limitAddressSpace(rlim_t more) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmSize:")) {
            const rlim_t mapped = std::stoull(line.substr(7)) * 1024;
            const rlimit limit{mapped + more, mapped + more};
            return ::setrlimit(RLIMIT_AS, &limit) == 0;
        }
    }
    return false;
}

// Written in place (the folder takes no renames), only the old bytes that the new content
// overwrites are held: an old file of 1 GiB, sparse, is rewritten by a child whose address space
// could never hold it. Its end is cut where the new content ends, as after any replacement.
TEST_F(FileFaultTest, AnInPlaceRewriteHoldsOnlyTheBytesItOverwrites) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit leaves";
#endif
    if (!callsCanBeRefused()) {
        GTEST_SKIP() << "system calls cannot be made to fail here (no seccomp filter allowed)";
    }
    putFile("JD.APP", "old");
    fs::resize_file("JD.APP", std::uintmax_t{1} << 30);
    const ChildWrite written = writeRecordInChild(distroRecord("JD"), [] {
        return refuseCalls(RefusedCalls::renames, EPERM) && limitAddressSpace(256U << 20);
    });

    ASSERT_EQ(written.status, 0) << written.output;
    ASSERT_EQ(fs::file_size("JD.APP"), 270U);
    EXPECT_TRUE(readFile("JD.APP").starts_with("aPPLYiNG FoR DiSTRo\r\n"));
    EXPECT_EQ(namesIn("."), std::vector<std::string>{"JD.APP"});
}

// In a child, so that the limit binds nothing else: the lowest free descriptor becomes the limit,
// and no file can be opened or created.
TEST_F(FileFaultTest, NoMoreOpenFilesIsTooManyFiles) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer runtime opens pipes of its own to check objects, and fails "
                    "without a free descriptor";
#endif
    putFile("OLD.APP", "old");
    for (const char* initials : {"NEW", "OLD"}) {
        SCOPED_TRACE(initials);
        const std::string output = writeInChild(distroRecord(initials), [] {
            const int lowestFree = ::dup(0);
            ::close(lowestFree);
            const rlimit limit{static_cast<rlim_t>(lowestFree), static_cast<rlim_t>(lowestFree)};
            return lowestFree >= 0 && ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
        });
        EXPECT_TRUE(output.starts_with(reportStart("Too many files"))) << output;
    }
    EXPECT_EQ(readFile("NEW.APP"), "<missing>");
    EXPECT_EQ(readFile("OLD.APP"), "old");
}

}  // namespace
}  // namespace obc::test
