// Faults of the real file system: full and read-only disks, read-only files, a lock held by
// another process, an open-file limit. Each is skipped, with its reason, where the machine does
// not allow it.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "appfile/app_file_writer.hpp"
#include "appfile/error_messages.hpp"
#include "appfile/stop_with_error.hpp"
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

// Whether a descriptor of this process is open on the file.
bool isOpenHere(const fs::path& file) {
    const fs::path target = fs::canonical(file);
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ignored;
        if (fs::read_symlink(entry.path(), ignored) == target) {
            return true;
        }
    }
    return false;
}

class FileFaultTest : public AppFileTest {
protected:
    void TearDown() override {
        for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) {
            ::umount2(it->c_str(), MNT_DETACH);
        }
        AppFileTest::TearDown();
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

// The writer keeps what fitted: a leading part of the bytes, in the file it closed.
TEST_F(DiskFaultTest, AFullDiskKeepsWhatFitted) {
    ASSERT_TRUE(mountDisk("size=4k")) << std::strerror(errno);
    std::string bytes;
    for (int i = 0; bytes.size() < 3 * 4096; ++i) {
        bytes += "line " + std::to_string(i) + "\r\n";
    }
    AppFileWriter writer;
    writer.open("DISK/JD.APP");
    try {
        writer.write(bytes);
        writer.close();
        FAIL() << "the full disk took every byte";
    } catch (const FileFailure& failed) {
        EXPECT_EQ(failed.failure.message, message::kDiskFull);
        EXPECT_EQ(failed.failure.step, FileStep::write);
    }
    writer.close();
    EXPECT_FALSE(writer.isOpen());
    const std::string kept = readFile("DISK/JD.APP");
    EXPECT_EQ(kept.size(), 4096U);
    EXPECT_EQ(kept, bytes.substr(0, kept.size()));
}

TEST_F(DiskFaultTest, AFullDiskStopsTheRunWithTheFileClosed) {
    ASSERT_TRUE(mountDisk("size=8k")) << std::strerror(errno);
    putFile("DISK/FILLER", std::string(8192, 'f'));
    AppRecord record = distroRecord("DISK\\JD");
    const WriteOutcome outcome = write(record);
    EXPECT_TRUE(reportsFailure(outcome, message::kDiskFull)) << outcome.output;
    EXPECT_EQ(readFile("DISK/JD.APP"), "");
    EXPECT_FALSE(isOpenHere("DISK/JD.APP"));
}

// The stop closes the open file, writing out its buffer; a failure there is reported once more.
TEST_F(DiskFaultTest, AFailureWhileTheStopClosesTheFileIsReportedToo) {
    ASSERT_TRUE(mountDisk("size=4k")) << std::strerror(errno);
    putFile("DISK/FILLER", std::string(4096, 'f'));
    AppFileWriter writer;
    writer.open("DISK/JD.APP");
    writer.write("held in the buffer");
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    StandardStreams streams;
    streams.outputFd = report[1];
    EXPECT_THROW(stopWithError({message::kDeviceFault, FileStep::sync}, console, streams, &writer),
                 ProgramEnd);
    ::close(report[1]);
    EXPECT_EQ(readAll(report[0]),
              "\r\nDevice fault in module APPFILE  at address 0F2A:02D4\r\n"
              "\r\nDisk full in module APPFILE  at address 0F2A:0288\r\n");
    ::close(report[0]);
    EXPECT_FALSE(writer.isOpen());
}

TEST_F(DiskFaultTest, AReadOnlyDiskIsWriteProtected) {
    ASSERT_TRUE(mountDisk("size=64k")) << std::strerror(errno);
    putFile("DISK/OLD.APP", "old");
    ASSERT_TRUE(remountReadOnly()) << std::strerror(errno);
    for (const char* initials : {"DISK\\NEW", "DISK\\OLD"}) {
        SCOPED_TRACE(initials);
        AppRecord record = distroRecord(initials);
        const WriteOutcome outcome = write(record);
        EXPECT_TRUE(reportsFailure(outcome, message::kPermissionDenied)) << outcome.output;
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
        EXPECT_TRUE(reportsFailure(outcome, message::kAccessError)) << outcome.output;
    }
    EXPECT_EQ(readFile("RO.APP"), "old");
    EXPECT_EQ(readFile("DIR.APP/inside"), "x");
    EXPECT_TRUE(fs::is_fifo("FIFO.APP"));
}

// A link of that name is followed, as saving a file by name does; a link to nowhere is not
// followed into creating its target.
TEST_F(FileFaultTest, LinksAreFollowedOnlyToAnExistingFile) {
    putFile("TARGET", "old");
    fs::create_symlink("TARGET", "LINK.APP");
    fs::create_symlink("NOWHERE", "DANGLING.APP");
    AppRecord linked = distroRecord("LINK");
    EXPECT_FALSE(write(linked).stopped);
    EXPECT_EQ(readFile("TARGET").substr(0, 21), "aPPLYiNG FoR DiSTRo\r\n");
    EXPECT_TRUE(fs::is_symlink("LINK.APP"));

    AppRecord dangling = distroRecord("DANGLING");
    EXPECT_TRUE(reportsFailure(write(dangling), message::kAccessError));
    EXPECT_FALSE(fs::exists("NOWHERE"));
}

// Another process holds a write lock of the whole file until the test lets it go.
class LockHolder {
public:
    explicit LockHolder(const char* path) {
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
            const char held = fd >= 0 && ::fcntl(fd, F_SETLK, &whole) == 0 ? 'y' : 'n';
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
    putFile("JD.APP", "old");
    LockHolder holder("JD.APP");
    ASSERT_TRUE(holder.held());
    AppRecord record = distroRecord("JD");
    const WriteOutcome outcome = write(record);
    EXPECT_TRUE(reportsFailure(outcome, message::kPermissionDenied)) << outcome.output;
    EXPECT_EQ(readFile("JD.APP"), "old");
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
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(report[0]);
            const int lowestFree = ::dup(0);
            ::close(lowestFree);
            const rlimit limit{static_cast<rlim_t>(lowestFree), static_cast<rlim_t>(lowestFree)};
            if (lowestFree < 0 || ::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
                ::_exit(1);
            }
            AppRecord record = distroRecord(initials);
            ::_exit(writeTo(record, report[1]) == 255 ? 0 : 2);
        }
        ::close(report[1]);
        const std::string output = readAll(report[0]);
        ::close(report[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_TRUE(output.starts_with(reportStart(message::kTooManyFiles))) << output;
    }
    EXPECT_EQ(readFile("NEW.APP"), "<missing>");
    EXPECT_EQ(readFile("OLD.APP"), "old");
}

}  // namespace
}  // namespace obc::test
