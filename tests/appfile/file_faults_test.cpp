// Faults of the real file system: full and read-only disks, read-only files, a lock held by
// another process, an open-file limit. Each is skipped, with its reason, where the machine does
// not allow it.
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "appfile_fixture.hpp"

namespace obc::test {
namespace {

namespace fs = std::filesystem;

// Why mounts cannot be made here, or nothing when they can. The first call gives this test
// program a mount namespace of its own, so nothing it mounts is seen outside it.
const std::string& whyNoMounts() {
    static const std::string reason = [] {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return std::string("cannot make a private mount namespace: ") + std::strerror(errno);
        }
        return std::string();
    }();
    return reason;
}

class FileFaultTest : public AppFileTest {
protected:
    void TearDown() override {
        for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) {
            ::umount2(it->c_str(), MNT_DETACH);
        }
        AppFileTest::TearDown();
    }

    // Writes the record in a child, after `setLimit` has set a limit there that binds nothing else,
    // and gives the report the write made. The child must end with the failure's status 255.
    std::string writeInChild(const AppRecord& record, const std::function<bool()>& setLimit) {
        int report[2];
        if (::pipe(report) != 0) {
            ADD_FAILURE() << "pipe: " << std::strerror(errno);
            return {};
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(report[0]);
            if (!setLimit()) {
                ::_exit(1);
            }
            ::_exit(writeTo(record, report[1]) == 255 ? 0 : 2);
        }
        ::close(report[1]);
        std::string output = readAll(report[0]);
        ::close(report[0]);
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        return output;
    }

    // A small tmpfs on the directory DISK of the test's directory.
    bool mountDisk(const char* options) {
        fs::create_directory("DISK");
        const std::string at = fs::absolute("DISK");
        if (::mount("tmpfs", at.c_str(), "tmpfs", 0, options) != 0) {
            return false;
        }
        mounts_.push_back(at);
        return true;
    }

    bool remountReadOnly() {
        return ::mount(nullptr, mounts_.back().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) ==
               0;
    }

private:
    std::vector<std::string> mounts_;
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

// The names in a directory, sorted: what a run left there.
std::vector<std::string> namesIn(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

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

enum class LockKind { fcntl, flock };

// Another process holds a write lock of the whole file, of the given kind, until the test lets it
// go.
class LockHolder {
public:
    LockHolder(const char* path, LockKind kind) {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(release_) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release_[1]);
            const int fd = ::open(path, O_RDWR);
            struct flock whole {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            const bool locked = kind == LockKind::fcntl ? ::fcntl(fd, F_SETLK, &whole) == 0
                                                        : ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            const char held = fd >= 0 && locked ? 'y' : 'n';
            (void)!::write(ready[1], &held, 1);
            char done;
            (void)!::read(release_[0], &done, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release_[0]);
        char held = 'n';
        held_ = ::read(ready[0], &held, 1) == 1 && held == 'y';
        ::close(ready[0]);
    }
    ~LockHolder() {
        ::close(release_[1]);
        if (pid_ > 0) {
            ::waitpid(pid_, nullptr, 0);
        }
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool held() const { return held_; }

private:
    int release_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool held_ = false;
};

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
