#include "appfile/app_file_writer.hpp"

#include "appfile/write_buffer.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

#include "appfile/file_locks.hpp"
#include "appfile/temporary_files.hpp"
#include "appfile/write_buffer.hpp"
#include "process/fd_io.hpp"

namespace obc {
namespace {

constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr mode_t kNewFileMode = 0666;      // normal attributes; the umask applies
constexpr mode_t kReplacementMode = 0600;  // until the old file's metadata is put on it
constexpr int kTemporaryNameTries = 16;

// Opening never blocks (a FIFO put in the file's place cannot hang the run) and never follows a
// symbolic link in place of the file. The old file is opened for reading too where it may be
// read, so that it can be written in place with its content held.
constexpr int kExistingFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
constexpr int kTemporaryFlags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_CREAT | O_EXCL | O_NOFOLLOW;
// The directory is only looked up in, never listed: a path descriptor needs no read permission.
constexpr int kDirectoryFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// An existing file is replaced only when it is a regular file with a write permission bit: a
// file without one is read-only for the superuser too, and a link, directory or device is no
// application file to replace.
bool isWritableFile(const struct stat& status) {
    return S_ISREG(status.st_mode) && (status.st_mode & kAnyWriteBit) != 0;
}

// The refusals that writing in place gets around: not permitted to make or rename a file here.
bool refusedHere(int error) {
    return error == EACCES || error == EPERM;
}

// The directory part of a path and the name within it.
struct PathParts {
    std::string directory;
    std::string name;
};

PathParts split(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

AppFileWriter::AppFileWriter() : buffer_(kBufferSize) {}

// Reached with a replacement unfinished only when something other than the file ended the
// run (no memory for a name); it is undone then, as after any failure.
AppFileWriter::~AppFileWriter() {
    (void)release();
}

FileResult AppFileWriter::open(FolderHandle folder, const std::string& path) {
    PathParts parts = split(path);
    name_ = std::move(parts.name);
    const int base = folder.held() ? static_cast<int>(folder.native()) : AT_FDCWD;
    if (FileResult failed = openDirectory(base, parts.directory)) {
        return failed;
    }
    removeLeftovers(directoryFd_, name_);
    FileResult failed = openExisting();
    if (!failed && existingFd_ >= 0) {
        failed = lockExisting();
    }
    int refused = 0;
    if (!failed) {
        failed = createTemporary(refused);
    }
    return failed || refused == 0 ? failed : beginInPlace(refused, FileStep::create);
}

// Everything after this is done relative to the directory opened here: a name along its path
// that is swapped meanwhile changes nothing of where the file goes.
FileResult AppFileWriter::openDirectory(int base, const std::string& directory) {
    directoryFd_ = retried([&] { return ::openat(base, directory.c_str(), kDirectoryFlags); });
    if (directoryFd_ < 0) {
        return fail(errno, FileStep::directory);
    }
    return std::nullopt;
}

// Opens the file already there under the name, if there is one; a link there is refused.
FileResult AppFileWriter::openExisting() {
    struct stat status {};
    if (::fstatat(directoryFd_, name_.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        return fail(errno, FileStep::openExisting);
    }
    if (!isWritableFile(status)) {
        return failWith({message::kAccessError, FileStep::openExisting});
    }
    for (int access : {O_RDWR, O_WRONLY}) {
        existingFd_ =
            retried([&] { return ::openat(directoryFd_, name_.c_str(), kExistingFlags | access); });
        existingReadable_ = access == O_RDWR;
        if (existingFd_ >= 0 || errno != EACCES) {
            break;
        }
    }
    if (existingFd_ < 0) {
        return fail(errno, FileStep::openExisting);  // ELOOP: the name became a link meanwhile
    }
    // Whatever was opened is what gets replaced: test it again, in case the name changed hands.
    if (::fstat(existingFd_, &status) != 0) {
        return fail(errno, FileStep::openExisting);
    }
    if (!isWritableFile(status)) {
        return failWith({message::kAccessError, FileStep::openExisting});
    }
    kept_ = readMetadata(existingFd_);  // none: it cannot pass to a new file
    return std::nullopt;
}

FileResult AppFileWriter::lockExisting() {
    if (const int refused = lockWhole(existingFd_); refused != 0) {
        return fail(refused, FileStep::lock);
    }
    return std::nullopt;
}

FileResult AppFileWriter::createTemporary(int& refused) {
    const bool replacing = existingFd_ >= 0;
    const mode_t mode = replacing ? kReplacementMode : kNewFileMode;
    std::string temporary;
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        if (!makeTemporaryName(name_, temporary)) {
            return fail(errno, FileStep::create);
        }
        fd_ = retried(
            [&] { return ::openat(directoryFd_, temporary.c_str(), kTemporaryFlags, mode); });
        if (fd_ >= 0 || errno != EEXIST) {
            break;
        }
    }
    if (fd_ < 0) {
        if (replacing && refusedHere(errno)) {
            refused = errno;
            return std::nullopt;
        }
        return fail(errno, FileStep::create);
    }
    temporaryName_ = std::move(temporary);
    if (const int unlocked = lockWhole(fd_); unlocked != 0) {
        return fail(unlocked, FileStep::create);
    }
    if (replacing && !(kept_ && applyMetadata(fd_, *kept_))) {
        refused = EPERM;  // what the old file carries may not be given to a new one
        return discardTemporary();
    }
    return std::nullopt;
}

FileResult AppFileWriter::discardTemporary() {
    ::close(std::exchange(fd_, -1));
    const std::string temporary = std::exchange(temporaryName_, {});
    if (::unlinkat(directoryFd_, temporary.c_str(), 0) != 0) {
        return fail(errno, FileStep::discard);
    }
    return std::nullopt;
}

// The old file becomes the one written, its content held first. Where it may not be read, the
// content cannot be held, and a file of more than one name is not the application file alone
// (a hard link planted under the name must not carry the bytes to another file): the refusal
// that led here stands.
FileResult AppFileWriter::beginInPlace(int refusal, FileStep step) {
    struct stat status {};
    if (!existingReadable_ || ::fstat(existingFd_, &status) != 0 || status.st_nlink != 1) {
        return fail(refusal, step);
    }
    HeldContent old;
    if (const int unread = old.begin(existingFd_); unread != 0) {
        return fail(unread, FileStep::openExisting);
    }
    held_ = std::move(old);
    written_ = 0;
    return std::nullopt;
}

FileResult AppFileWriter::write(std::string_view bytes) {
    return addToBuffer(buffer_, used_, bytes, [this] { return handOver(); });
}

FileResult AppFileWriter::handOver() {
    const int target = held_ ? existingFd_ : fd_;
    if (held_) {
        if (const int unread = held_->keepUpTo(existingFd_, written_ + static_cast<off_t>(used_));
            unread != 0) {
            return fail(unread, FileStep::openExisting);
        }
    }
    std::size_t done = 0;
    while (done < used_) {
        const ssize_t written = retried(
            [&] { return ::pwrite(target, buffer_.data() + done, used_ - done, written_); });
        if (written <= 0) {
            // A write that takes nothing without an error is a disk with no room left.
            return fail(written == 0 ? ENOSPC : errno, FileStep::write);
        }
        done += static_cast<std::size_t>(written);
        written_ += written;
    }
    used_ = 0;
    return std::nullopt;
}

FileResult AppFileWriter::close() {
    FileResult failed = handOver();
    if (!failed) {
        failed = held_ ? finishInPlace() : replace();
    }
    if (!failed) {
        release();
    }
    return failed;
}

// The new file takes the old one's place in one step; the old file's lock goes with its
// descriptor afterwards. Its metadata is given again first: writing it cleared the set-id bits.
FileResult AppFileWriter::replace() {
    if (kept_ && !applyMetadata(fd_, *kept_)) {
        return moveInPlace(EPERM);
    }
    if (syncFd(fd_) != 0) {
        return fail(errno, FileStep::sync);
    }
    // Linux releases the descriptor even when close is interrupted, and the bytes are synced
    // already: EINTR is no failure.
    if (::close(std::exchange(fd_, -1)) != 0 && errno != EINTR) {
        return fail(errno, FileStep::close);
    }
    if (::renameat(directoryFd_, temporaryName_.c_str(), directoryFd_, name_.c_str()) != 0) {
        if (existingFd_ >= 0 && refusedHere(errno)) {
            return moveInPlace(errno);
        }
        return fail(errno, FileStep::replace);
    }
    temporaryName_.clear();
    return syncDirectory();
}

// The temporary file could not take the old one's place (the rename refused, as in a sticky
// directory; its metadata lost): what was written to it is copied over the old file in place,
// and the temporary file is removed by release().
FileResult AppFileWriter::moveInPlace(int refusal) {
    FileResult failed = beginInPlace(refusal, FileStep::replace);
    if (!failed) {
        failed = copyTemporary();
    }
    return failed ? failed : finishInPlace();
}

FileResult AppFileWriter::copyTemporary() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = retried([this] {
        return ::openat(directoryFd_, temporaryName_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    });
    if (fd_ < 0) {
        return fail(errno, FileStep::replace);
    }
    for (off_t at = 0;;) {
        const ssize_t got = retried([&] { return ::pread(fd_, buffer_.data(), kBufferSize, at); });
        if (got <= 0) {
            return got == 0 ? std::nullopt : FileResult(fail(errno, FileStep::replace));
        }
        used_ = static_cast<std::size_t>(got);
        at += got;
        if (FileResult failed = handOver()) {
            return failed;
        }
    }
}

// The old file ends where the new content ends, and is synced; its old content is let go.
FileResult AppFileWriter::finishInPlace() {
    if (held_->size() > written_ && ::ftruncate(existingFd_, written_) != 0) {
        return fail(errno, FileStep::write);
    }
    if (syncFd(existingFd_) != 0) {
        return fail(errno, FileStep::sync);
    }
    held_.reset();
    return std::nullopt;
}

// A directory that may not be read (a drop-box folder) cannot be opened to be synced: the
// rename stands, as it does for a program that writes there with the shell.
FileResult AppFileWriter::syncDirectory() {
    const int fd =
        retried([this] { return ::openat(directoryFd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) {
        return errno == EACCES ? std::nullopt : FileResult(fail(errno, FileStep::replace));
    }
    const int synced = syncFd(fd);
    const int error = errno;
    ::close(fd);
    return synced == 0 ? std::nullopt : FileResult(fail(error, FileStep::replace));
}

// Undoes what is unfinished (the old content put back, the temporary file removed) and closes
// what is open. The error of that undoing, or 0.
int AppFileWriter::release() {
    int problem = 0;
    if (held_) {
        problem = held_->restore(existingFd_, written_);
        held_.reset();
    }
    for (int* fd : {&fd_, &existingFd_}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
    if (!temporaryName_.empty()) {
        if (::unlinkat(directoryFd_, temporaryName_.c_str(), 0) != 0 && problem == 0) {
            problem = errno;
        }
        temporaryName_.clear();
    }
    if (directoryFd_ >= 0) {
        ::close(directoryFd_);
        directoryFd_ = -1;
    }
    return problem;
}

FileFailure AppFileWriter::fail(int error, FileStep step) {
    return failWith({messageForError(error, step), step});
}

FileFailure AppFileWriter::failWith(const Failure& failure) {
    used_ = 0;
    FileFailure failed{failure, std::nullopt};
    if (const int removal = release(); removal != 0) {
        failed.leftBehind = Failure{messageForError(removal, FileStep::discard), FileStep::discard};
    }
    return failed;
}

std::unique_ptr<FileWriter> makeFileWriter() {
    return std::make_unique<AppFileWriter>();
}

}  // namespace obc
